/*
 * Owns the scene's objects in the order they were added and holds back the waking of their
 * components. Components queued while the scene is not live, or while a template is being built,
 * wait in one list that is worked through when the scene goes live or the build ends. Objects can
 * also leave or join with their ownership.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    // Without keepWorld the new object's local position of zero stands, so it starts at its
    // parent's origin.
    if (parent) obj.transform().SetParent(&parent->transform(), false);
    return obj;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->CompareTag(tag) && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void Scene::GoLive() {
    live_ = true;
    WakePending();
}

void Scene::WakePending() {
    if (holdingWake()) return;
    // Awake and OnEnable pair up per component, in creation order; a hook may add more components.
    for (size_t i = 0; i < pending_.size(); ++i) {
        Component* c = pending_[i];
        // Components of inactive objects are passed over, yet the clear below drops them from the
        // queue as well.
        if (!c->gameObject().activeInHierarchy()) continue;
        c->RunAwake();
        c->RunEnableState();
    }
    pending_.clear();
}

std::unique_ptr<GameObject> Scene::Take(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    engine_.LayoutChanged();
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
    engine_.LayoutChanged();
}

}  // namespace engine
