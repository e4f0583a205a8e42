#pragma once
#include <array>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace engine {

// A line between two points in world space, drawn as a thin strip (straight, or hanging by `sag`);
// shown while enabled.
class LineRenderer : public Component {
public:
    float startWidth = 0.02f;
    float endWidth = 0.02f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    MaterialRef material;
    // How far the middle of the drawn line hangs below the straight line, in world units, across it
    // (drawing only: the two points, and everything that reads them, stay as they are).
    float sag = 0.0f;
    int pieces = 8;  // drawn in this many pieces, so it sorts well against the kites and can bend

    glm::vec3 GetPosition(int index) const { return points_[Clamp(index)]; }
    void SetPosition(int index, glm::vec3 world) { points_[Clamp(index)] = world; }
    int positionCount() const { return 2; }

private:
    static size_t Clamp(int i) { return i <= 0 ? 0 : 1; }
    std::array<glm::vec3, 2> points_{};
};

}  // namespace engine
