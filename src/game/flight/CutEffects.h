#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class LineRenderer;
class Text;
}  // namespace engine

namespace game {

class AI_Kite;
class Detect_Patch;
class FollowKite;
class PlayArea;

// The moment of a cut. A rival cut: its string snaps in two halves that fall, a burst where the
// strings met, a "CUT!" call-out with the level's count, a short nudge of the view and a snap.
// The player's own kite cut: its string snaps too, the screen flashes red under a call-out of its
// own, the view shakes harder and a low sound goes. Shows only; the duel decides everything.
class CutEffects : public engine::Component {
public:
    engine::Ref<FollowKite> View;
    engine::Ref<Detect_Patch> Duel;
    engine::Ref<engine::GameObject> Player_Kite;
    engine::Ref<engine::GameObject> Player_Anchor;
    engine::Ref<engine::LineRenderer> Player_Line;
    engine::Ref<PlayArea> Area;
    engine::Ref<engine::GameObject> Cut_Callout;
    engine::Ref<engine::Text> Cut_Count;
    engine::Ref<engine::GameObject> Loss_Callout;
    engine::Ref<engine::Image> Loss_Flash;
    engine::Ref<engine::AudioSource> Snap_Sound;
    engine::Ref<engine::AudioSource> Loss_Sound;
    std::vector<glm::vec4> burstColours{{1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    float calloutSeconds = 1.5f;

    int cutsShown() const { return cutsShown_; }
    bool lossShown() const { return lossShown_; }

protected:
    void Start() override;

private:
    void Watch();
    void RivalCut(const AI_Kite& rival);
    void PlayerCut();
    void Snap(engine::GameObject* anchor, glm::vec3 at, engine::GameObject* kite, glm::vec4 colour);
    void Burst(glm::vec3 at, glm::vec4 colour);
    void Animate();
    std::vector<engine::Ref<AI_Kite>> seen_;
    int cutsShown_ = 0;
    bool lossShown_ = false;
    float cutAge_ = 1e9f, lossAge_ = 1e9f;
};

}  // namespace game
