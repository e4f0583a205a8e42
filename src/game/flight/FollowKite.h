#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Widget.h"

namespace engine {
class GameObject;
}

namespace game {

struct FlightView;

// Turns the camera it sits on (it never moves it) so that a kite stays in view: while the kite is
// inside a band around the middle of the view the camera holds still; past the band's edge the
// camera turns after it, and it turns back to its resting aim once the kite comes down again.
// Every pull and let-out lifts an unsteered kite a little, so without this it would climb out of view.
// Within its limits it also brings the nearest rival into view beside the kite, and turns so that the
// kite never lies under a HUD element (`Keep_Clear`).
class FollowKite : public engine::Component {
public:
    engine::Ref<engine::GameObject> Kite;
    glm::vec2 rest{0.0f, 15.0f};    // resting aim: degrees to the right, degrees up
    glm::vec2 band{32.0f, 12.0f};   // how far from the aim the kite may be seen before the camera turns
    glm::vec2 reach{60.0f, 60.0f};  // the furthest the aim turns from rest, each way (never below rest)
    float turnRate = 60.0f;         // degrees per second
    bool findRivals = false;        // bring the nearest rival into view too
    std::vector<engine::Ref<engine::Widget>> Keep_Clear;  // HUD elements the kite must not lie under
    float clearMargin = 60.0f;                            // canvas units kept between the kite and a HUD element
    // Canvas units from each edge (left, top, right, bottom) inside which a rival counts as seen.
    glm::vec4 rivalInset{60.0f, 200.0f, 60.0f, 60.0f};
    // … and inside which the kite stays while the camera turns for a rival.
    glm::vec4 kiteInset{300.0f, 250.0f, 300.0f, 330.0f};

    glm::vec2 aim() const { return aim_; }
    // Where the aim should be for a kite seen at `kite` (degrees right, degrees up) from `aim`.
    glm::vec2 Wanted(glm::vec2 aim, glm::vec2 kite) const;
    // A short shake of the view (a cut), about `degrees` at first and gone within `seconds`.
    void Nudge(float degrees, float seconds = 0.4f);

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec2 WithRival(glm::vec2 wanted, glm::vec2 kite, const FlightView& view) const;
    void KeepKiteClear(const FlightView& view, glm::vec2 base);
    glm::vec2 Limited(glm::vec2 aim) const;
    void Apply();
    glm::vec2 aim_{0.0f};
    glm::vec2 clear_{0.0f};  // the turn that keeps the kite off the HUD, on top of the rest
    float nudge_ = 0.0f, nudgeLeft_ = 0.0f, nudgeLength_ = 0.0f;
};

}  // namespace game
