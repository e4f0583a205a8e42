#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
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

    // The rival an arrow points at this frame (nullptr: the arrow is hidden).
    const AI_Kite* target(size_t arrow) const { return arrow < targets_.size() ? targets_[arrow] : nullptr; }

protected:
    void Start() override;

private:
    void Place();
    void Show(const Pointer& p, glm::vec2 at, glm::vec2 towards, float metres);
    std::vector<const AI_Kite*> targets_;
};

}  // namespace game
