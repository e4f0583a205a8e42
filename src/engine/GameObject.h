#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Engine;
class Scene;

// A named, tagged object with a transform and components. Owned by its scene.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);  // deactivating ends the routines of every component below

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    std::vector<GameObject*> children() const;

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    bool destroying() const { return destroyAt_ >= 0.0; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children())
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Physics: a box of this object began to overlap `other`; every running component hears it.
    void SendTriggerEnter(BoxCollider& other);

private:
    friend class Scene;
    friend class Engine;

    void Attach(std::unique_ptr<Component> component);
    void RefreshRunning();  // after an activation change, for this object and below
    void EndRoutinesBelow();
    void Expire();  // handles to this object and its components read empty from now on

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    double destroyAt_ = -1.0;  // game time of a requested destroy; -1 while none
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
