#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Draws a far kite a little bigger than it is, so that a kite let out to the end of its string
// still reads as a kite and not as a speck: up to `growFrom` away it keeps its own size, beyond
// that it grows with the distance, up to `maxGrow` times. Only the drawing changes.
class FarKiteSize : public engine::Component {
public:
    engine::Ref<engine::GameObject> Viewer;  // the camera
    float size = 3.0f;                       // world units, as drawn near
    float growFrom = 40.0f;                  // world units from the viewer
    float maxGrow = 2.0f;

    float SizeAt(float distance) const;

protected:
    void Update() override;
};

}  // namespace game
