/*
 * Ties components to an object and its place in the tree, and turns active flags into lifecycle
 * calls. Parent and child links live in the transforms and are read from there. On a live scene
 * Attach and SetActive wake components at once; while the scene holds wake-ups, Attach queues them
 * and SetActive only sets the flag and ends routines.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// The loop runs over a copy, since detaching a child changes the list being walked.
GameObject::~GameObject() {
    // Children are separate scene objects: detach them so no dangling parent pointer remains.
    for (Transform* child : std::vector<Transform*>(transform_.children())) child->SetParent(nullptr, false);
    transform_.SetParent(nullptr, false);
}

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(transform_.children().size());
    for (Transform* t : transform_.children()) out.push_back(&t->gameObject());
    return out;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Ends routines in the whole subtree before OnDisable runs; switching the object on again does
    // not bring them back.
    if (!active) EndRoutinesBelow();
    if (!scene_->holdingWake()) RefreshRunning();
}

void GameObject::EndRoutinesBelow() {
    for (auto& c : components_) c->StopAllRoutines();
    for (GameObject* child : children()) child->EndRoutinesBelow();
}

void GameObject::RefreshRunning() {
    const bool active = activeInHierarchy();
    for (auto& c : components_) {
        // A component on an inactive object wakes the first time the object becomes active.
        if (active) c->RunAwake();
        if (c->awoken_) c->RunEnableState();
    }
    // Each child works out its own state, so one that is itself switched off stays off under an
    // active parent.
    for (GameObject* child : children()) child->RefreshRunning();
}

void GameObject::SendTriggerEnter(BoxCollider& other) {
    // A handler may add components: go by index over the ones there now.
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i)
        if (components_[i]->running_) components_[i]->OnTriggerEnter(other);
}

void GameObject::Expire() {
    for (auto& c : components_) c->EndLifetime();
    EndLifetime();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Set before the wake below, as Component::engine() and transform() go through the owner.
    c->owner_ = this;
    components_.push_back(std::move(component));
    engine().Register(c);
    if (scene_->holdingWake()) {
        scene_->Queue(c);
    } else if (activeInHierarchy()) {
        c->RunAwake();
        c->RunEnableState();
    }
}

}  // namespace engine
