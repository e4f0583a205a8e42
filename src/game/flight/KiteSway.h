#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace game {

// Makes a kite look alive without moving it: its drawn shape sways in the wind and leans into its
// motion; once cut it tumbles. Only the drawing turns (the renderer's `drawEuler`), never the kite.
class KiteSway : public engine::Component {
public:
    float swayDegrees = 7.0f;   // the wind's rocking, either way
    float swaySeconds = 2.3f;   // one rock there and back
    float leanPerSpeed = 5.0f;  // degrees of lean per world unit a second across the view
    float leanMost = 24.0f;
    float tumblePerSecond = 420.0f;  // degrees a second of a cut kite's spin

    // True once the kite's string is cut: from then on it tumbles.
    bool cut() const;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 last_{0.0f};
    float lean_ = 0.0f;
    float phase_ = 0.0f;
    float spin_ = 0.0f;
};

}  // namespace game
