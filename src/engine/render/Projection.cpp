/*
 * Turns world points into view space with the camera's inverse rotation, then into pixels by
 * dividing by depth. The near plane keeps that division away from zero: WorldToScreen() gives
 * nothing for points before it, and ClipNear() cuts polygons there through Cut().
 */
#include "engine/render/Projection.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

Projection::Projection(glm::vec3 eye, glm::quat rotation, float fieldOfViewDegrees, float nearClip, int width,
                       int height)
    : eye_(eye),
      inverseRotation_(glm::inverse(glm::normalize(rotation))),
      near_(std::max(nearClip, 1e-4f)),
      halfWidth_(float(std::max(width, 1)) * 0.5f),
      halfHeight_(float(std::max(height, 1)) * 0.5f) {
    const float fov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
    // The angle is the vertical one: 600 rows at 60 degrees give 300 / tan(30°), about 520 pixels.
    focal_ = halfHeight_ / std::tan(glm::radians(fov) * 0.5f);
}

Projection Projection::Of(const Camera& camera, int width, int height) {
    const Transform& t = camera.transform();
    return Projection(t.position(), t.rotation(), camera.fieldOfView, camera.nearClip, width, height);
}

glm::vec3 Projection::ToScreen(glm::vec3 v) const {
    const float z = std::max(v.z, near_);
    return {halfWidth_ + v.x / z * focal_, halfHeight_ - v.y / z * focal_, v.z};
}

std::optional<glm::vec3> Projection::WorldToScreen(glm::vec3 world) const {
    const glm::vec3 v = ToView(world);
    if (v.z < near_) return std::nullopt;
    return ToScreen(v);
}

ViewVertex Projection::Cut(const ViewVertex& a, const ViewVertex& b) const {
    // ClipNear() calls this only for corners on opposite sides, so the depths differ: near 0.3
    // between 0.1 and 0.5 gives t = 0.5.
    const float t = (near_ - a.position.z) / (b.position.z - a.position.z);
    ViewVertex cut;
    cut.position = glm::mix(a.position, b.position, t);
    // Set exactly, since rounding in the mix could leave the corner just behind the plane.
    cut.position.z = near_;
    cut.uv = glm::mix(a.uv, b.uv, t);
    cut.color = glm::mix(a.color, b.color, t);
    return cut;
}

}  // namespace engine
