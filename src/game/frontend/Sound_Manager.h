#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/common/SingleInstance.h"

namespace game {

// The persistent sound player on the object "SOUND": menu and play-scene music, the effect sounds,
// and the free-spin grant with its video cooldown (it runs here because this object outlives scenes).
class Sound_Manager : public SingleInstance<Sound_Manager> {
public:
    static constexpr float kMenuMusicVolume = 0.7f;
    static constexpr float kPlayMusicVolume = 0.3f;
    static constexpr int kVideoCooldownSeconds = 150;

    engine::Ref<engine::AudioSource> BG_Sound;      // menu music; the scene lets it loop
    engine::Ref<engine::AudioSource> BT_Sound;      // button click
    engine::Ref<engine::AudioSource> BT_Sound_2;    // dialog-opening alert
    engine::Ref<engine::AudioSource> BT_Buy_Sound;  // purchase and prize counted
    engine::Ref<engine::AudioSource> BT_SpinWheel;  // wheel-spin click
    engine::Ref<engine::AudioSource> LVL_Complete;  // level-complete jingle
    engine::Ref<engine::AudioSource> GAME_OVER;     // game-over jingle
    engine::Ref<engine::AudioSource> Clock;         // clock alert
    engine::Ref<engine::AudioSource> Playarea_BG;   // play-scene music
    std::vector<engine::AudioClipRef> Playarea_Clip;
    engine::Ref<engine::AudioSource> Horn_S;
    engine::Ref<engine::AudioSource> POINT_Collect_S;

    void BG_Play();           // menu music up, play-scene music silent
    void BG_Stop();           // menu music silent
    void PlayareaBG_Sound();  // a random play-scene track (when music is on), menu music silent

    void BT_CLICK_Sound();
    void Alert_Open_Sound();
    void BT_BUY_CLICK_Sound();
    void BT_Spin_CLICK_Sound();
    void LVL_Complete_Sound();
    void GameOver_Sound();
    void PointCollect_Sound();
    void Horn_Sound();
    void ClockAlert_Sound();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlayEffect(const engine::Ref<engine::AudioSource>& source);
    void GrantFreeSpin();
    engine::Routine Enable_Delay();
};

}  // namespace game
