#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

namespace engine {

class Camera;

// A corner of a shape on its way to the screen: position (view space, then screen pixels), texture
// coordinate and colour.
struct ViewVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// The camera's perspective projection done on the CPU. View space: camera at the origin, looking
// down +Z, +Y up, +X right. Screen: pixels, y down, the centre of the window at the view axis.
class Projection {
public:
    Projection() = default;
    Projection(glm::vec3 eye, glm::quat rotation, float fieldOfViewDegrees, float nearClip, int width, int height);
    static Projection Of(const Camera& camera, int width, int height);

    glm::vec3 ToView(glm::vec3 world) const { return inverseRotation_ * (world - eye_); }
    // Pixels and depth of a view-space point in front of the near plane.
    glm::vec3 ToScreen(glm::vec3 view) const;
    std::optional<glm::vec3> WorldToScreen(glm::vec3 world) const;
    float pixelsPerUnitAt(float depth) const { return focal_ / depth; }  // world units → pixels at that depth
    float nearClip() const { return near_; }
    glm::vec2 screenSize() const { return {halfWidth_ * 2.0f, halfHeight_ * 2.0f}; }
    float focal() const { return focal_; }

    // Cuts a convex view-space polygon at the near plane (what lies behind it is dropped).
    std::vector<ViewVertex> ClipNear(const std::vector<ViewVertex>& polygon) const;

    bool operator==(const Projection&) const = default;

private:
    glm::vec3 eye_{0.0f};
    glm::quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float near_ = 0.3f;
    float focal_ = 1.0f;
    float halfWidth_ = 0.5f;
    float halfHeight_ = 0.5f;
};

}  // namespace engine
