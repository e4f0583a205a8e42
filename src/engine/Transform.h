#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale, local to the parent. Axes: +Z forward, +Y up, +X right.
// Euler angles are degrees in 0 … 360, applied Z first, then X, then Y.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) { Place(p); }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) { Turn(glm::normalize(q)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) { Resize(s); }

    glm::vec3 position() const;  // world position
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;  // world rotation
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;  // world rotation as Euler degrees, each 0 … 360
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void Translate(glm::vec3 delta, Space space = Space::Self);  // Self: along the object's own axes
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

    glm::mat4 localToWorld() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;          // a point of this object's space in the world
    glm::vec3 InverseTransformVector(glm::vec3 world) const;  // a world step in this object's space

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    Transform* root();

    // How often this transform's own place, turn, scale or parent has changed (not its parents'):
    // what depends on the world place watches these counts up the parents instead of the matrices.
    uint64_t changes() const { return changes_; }

    static glm::quat FromEuler(glm::vec3 degrees);  // Z, then X, then Y
    static glm::vec3 ToEuler(glm::quat q);          // inverse of FromEuler, each angle 0 … 360
    static glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

private:
    void Place(glm::vec3 p) {
        if (p != localPosition_) ++changes_;
        localPosition_ = p;
    }
    void Turn(glm::quat q) {
        if (q != localRotation_) ++changes_;
        localRotation_ = q;
    }
    void Resize(glm::vec3 s) {
        if (s != localScale_) ++changes_;
        localScale_ = s;
    }

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changes_ = 0;
};

}  // namespace engine
