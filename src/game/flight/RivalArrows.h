#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class AI_Kite;

// Points at every rival the player cannot see: an arrow at the edge of the view, turned towards the
// rival, with its distance from the player's kite in metres. Nearest rivals take the first arrows.
// An arrow grows the longer its rival stays out of view, and after a while with no rival in view at all
// a short cue beside the nearest one's arrow says where to go.
class RivalArrows : public engine::Component {
public:
    struct Pointer {
        engine::Ref<engine::GameObject> root;  // a widget placed where the arrow stands
        engine::Ref<engine::Image> arrow;      // its picture points right when unturned
        engine::Ref<engine::Text> distance;
    };
    engine::Ref<engine::GameObject> Cam;
    engine::Ref<engine::GameObject> Player;
    std::vector<Pointer> Pointers;
    // Canvas units from each edge (left, top, right, bottom): a rival inside `seenInset` is in view;
    // arrows stand on the line `edgeInset` from the edges.
    glm::vec4 seenInset{60.0f, 200.0f, 60.0f, 60.0f};
    glm::vec4 edgeInset{110.0f, 240.0f, 240.0f, 110.0f};
    engine::Ref<engine::GameObject> Over_Here_Cue;    // may be unset; placed beside the nearest rival's arrow
    static constexpr float kGrowthPerSecond = 0.06f;  // of the arrow's size, per second its rival is unseen
    static constexpr float kMostGrowth = 0.8f;
    static constexpr float kCueAfter = 8.0f;    // seconds with no rival in view before the cue
    static constexpr float kCueSeconds = 3.0f;  // how long it shows

    // Game seconds since a rival was last in view (0 while one is).
    float unseenSeconds() const { return unseen_; }

    // The rival an arrow points at this frame (nullptr: the arrow is hidden).
    const AI_Kite* target(size_t arrow) const { return arrow < targets_.size() ? targets_[arrow] : nullptr; }

protected:
    void Start() override;

private:
    void Place();
    void Show(const Pointer& p, glm::vec2 at, glm::vec2 towards, float metres, float offFor);
    void ShowCue(const Pointer* nearest);
    std::vector<const AI_Kite*> targets_;
    std::unordered_map<const AI_Kite*, float> offFor_;  // seconds each rival out of view has been so
    float unseen_ = 0.0f;
};

}  // namespace game
