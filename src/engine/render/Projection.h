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

    // Cuts a convex view-space polygon at the near plane (what lies behind it is dropped): one corner
    // more at most. Any list of corners with size, [] and push_back will do.
    template <typename Polygon>
    Polygon ClipNear(const Polygon& polygon) const {
        Polygon out;
        const size_t n = polygon.size();
        for (size_t i = 0; i < n; ++i) {
            const ViewVertex& a = polygon[i];
            const ViewVertex& b = polygon[(i + 1) % n];
            const bool aIn = a.position.z >= near_;
            const bool bIn = b.position.z >= near_;
            if (aIn) out.push_back(a);
            if (aIn != bIn) out.push_back(Cut(a, b));
        }
        return out;
    }

    bool operator==(const Projection&) const = default;

private:
    ViewVertex Cut(const ViewVertex& a, const ViewVertex& b) const;  // where a to b crosses the near plane

    glm::vec3 eye_{0.0f};
    glm::quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float near_ = 0.3f;
    float focal_ = 1.0f;
    float halfWidth_ = 0.5f;
    float halfHeight_ = 0.5f;
};

}  // namespace engine
