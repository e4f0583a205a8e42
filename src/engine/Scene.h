#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Engine;

// The objects of one scene. A scene under construction is not live: its components wake
// (Awake, OnEnable) together when it goes live, after the builder has filled their fields.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    bool live() const { return live_; }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Find(std::string_view name) const;  // first active object of that name
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Builds a template (object tree) so that its components wake only after the factory has filled them.
    template <typename Factory>
    GameObject& Instantiate(Factory&& factory) {
        ++holdWake_;
        GameObject& root = factory(*this);
        --holdWake_;
        WakePending();
        return root;
    }

private:
    friend class Engine;
    friend class GameObject;

    void GoLive();
    void WakePending();
    void Queue(Component* c) { pending_.push_back(c); }
    bool holdingWake() const { return !live_ || holdWake_ > 0; }
    std::unique_ptr<GameObject> Take(GameObject* object);  // for moving objects between scenes
    void Adopt(std::unique_ptr<GameObject> object);

    Engine& engine_;
    std::string name_;
    bool live_ = false;
    int holdWake_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> pending_;
};

}  // namespace engine
