#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Turns the camera it sits on (it never moves it) so that a kite stays in view: while the kite is
// inside a band around the middle of the view the camera holds still; past the band's edge the
// camera turns after it, and it turns back to its resting aim once the kite comes down again.
// Every pull and let-out lifts an unsteered kite a little, so without this it would climb out of view.
class Follow_Kite : public engine::Component {
public:
    engine::Ref<engine::GameObject> Kite;
    glm::vec2 rest{0.0f, 15.0f};    // resting aim: degrees to the right, degrees up
    glm::vec2 band{32.0f, 12.0f};   // how far from the aim the kite may be seen before the camera turns
    glm::vec2 reach{60.0f, 60.0f};  // the furthest the aim turns from rest, each way (never below rest)
    float turnRate = 60.0f;         // degrees per second

    glm::vec2 aim() const { return aim_; }
    // Where the aim should be for a kite seen at `kite` (degrees right, degrees up) from `aim`.
    glm::vec2 Wanted(glm::vec2 aim, glm::vec2 kite) const;

protected:
    void Start() override;
    void Update() override;

private:
    void Apply();
    glm::vec2 aim_{0.0f};
};

}  // namespace game
