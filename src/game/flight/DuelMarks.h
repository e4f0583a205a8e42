#pragma once
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class Detect_Patch;

// Makes the duel readable: while it runs, the point where the strings cross and the rival are marked,
// a ring round the patch button empties over the duel's time and the taps so far show against the
// taps needed. The button looks lit during a duel and dimmed outside it.
class DuelMarks : public engine::Component {
public:
    engine::Ref<engine::GameObject> Cam;
    engine::Ref<Detect_Patch> Duel;
    engine::Ref<engine::GameObject> Player_Kite;
    engine::Ref<engine::GameObject> Player_Anchor;
    engine::Ref<engine::Image> Crossing_Mark;
    engine::Ref<engine::Image> Rival_Mark;
    engine::Ref<engine::Image> Timer_Ring;
    engine::Ref<engine::Text> Tap_Count;
    engine::Ref<engine::Image> Patch_Look;
    engine::Ref<engine::Text> Patch_Caption;
    glm::vec4 lit{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 dimmed{0.55f, 0.55f, 0.6f, 0.7f};

protected:
    void Start() override;

private:
    void Mark();
};

}  // namespace game
