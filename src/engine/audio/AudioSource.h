#pragma once
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

// Plays one clip at a time. Time runs in wall time (a paused game still hears its music);
// isPlaying() holds for the clip's length, or until Stop(), also in the silent headless backend.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip

    void SetVolume(float v);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    friend class Audio;
    bool playing_ = false;
    float time_ = 0.0f;
    int channel_ = -1;  // the backend's voice while playing
};

}  // namespace engine
