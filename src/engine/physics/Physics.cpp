#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
constexpr int kLayers = 16;
// Below this half extent a box has no volume and takes no part.
constexpr float kMinHalfExtent = 1e-5f;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// The scale an object shows in the world (exact unless a parent both turns and stretches unevenly).
glm::vec3 WorldScale(const Transform& t) {
    glm::vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

int ClampLayer(int layer) {
    if (layer >= 0 && layer < kLayers) return layer;
    Log::Error("Collider layer " + std::to_string(layer) + " is outside 0 … 15; using layer 0");
    return 0;
}
}  // namespace

// One box in the world. The shape is a unit box scaled to the collider's size every step, so a
// string volume that changes length each frame costs no allocation.
struct ColliderSlot {
    ColliderSlot() : shape(btVector3(0.5f, 0.5f, 0.5f)) {
        shape.setMargin(0.0f);
        object.setCollisionShape(&shape);
        object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object.setActivationState(DISABLE_DEACTIVATION);
        object.setUserPointer(this);
    }
    BoxCollider* component = nullptr;
    Ref<BoxCollider> handle;
    uint32_t id = 0;
    int layer = 0;           // the layer it is in the broadphase with
    int requestedLayer = 0;  // the collider's layer when last looked at
    int wantedLayer = 0;     // that layer, made valid
    bool inWorld = false;
    btBoxShape shape;
    btCollisionObject object;
};

struct BodySlot {
    explicit BodySlot(float mass)
        : body(btRigidBody::btRigidBodyConstructionInfo(std::max(mass, 1e-3f), nullptr, &shape)) {
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    RigidBody* component = nullptr;
    btEmptyShape shape;
    btRigidBody body;
};

struct Physics::World {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // Sweep and prune: kites move little per frame, so keeping the sorted ends up to date costs far less
    // than testing every pair of long, overlapping string boxes again each frame.
    bt32BitAxisSweep3 broadphase{btVector3(-5000, -5000, -5000), btVector3(5000, 5000, 5000), 16384};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::unordered_set<uint64_t> overlapping;
    std::unordered_set<uint64_t> current;
    uint32_t nextId = 1;
};

Physics::Physics(Engine&) : world_(std::make_unique<World>()) {
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), uint16_t(0xFFFF));
}

Physics::~Physics() {
    for (auto& c : world_->colliders) {
        if (c->inWorld) world_->world.removeCollisionObject(&c->object);
        if (BoxCollider* component = c->handle.get()) component->slot_ = -1;
    }
    for (auto& b : world_->bodies) {
        world_->world.removeRigidBody(&b->body);
        b->component->slot_ = -1;
    }
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    const int a = ClampLayer(layerA);
    const int b = ClampLayer(layerB);
    if (ignore) {
        layerMasks_[a] &= uint16_t(~(1u << b));
        layerMasks_[b] &= uint16_t(~(1u << a));
    } else {
        layerMasks_[a] |= uint16_t(1u << b);
        layerMasks_[b] |= uint16_t(1u << a);
    }
    RefreshFilters();
}

void Physics::RefreshFilters() {
    // The broadphase reads the masks when an object enters it: put every box in again.
    for (auto& c : world_->colliders) {
        if (!c->inWorld) continue;
        world_->world.removeCollisionObject(&c->object);
        world_->world.addCollisionObject(&c->object, int(1u << c->layer), layerMasks_[c->layer]);
    }
}

int Physics::colliderCount() const { return int(world_->colliders.size()); }
int Physics::bodyCount() const { return int(world_->bodies.size()); }
int Physics::overlapCount() const { return int(world_->overlapping.size()); }

template <typename List, typename C>
int Physics::SlotOf(const List& list, const C& component) {
    const int index = component.slot_;
    if (index < 0 || index >= int(list.size()) || list[index]->component != &component) return -1;
    return index;
}

template <typename List>
void Physics::EraseSlot(List& list, int index) {
    list[index]->component->slot_ = -1;
    std::swap(list[index], list.back());
    list.pop_back();
    if (index < int(list.size())) list[index]->component->slot_ = index;
}

void Physics::Add(BoxCollider& collider) {
    if (collider.slot_ >= 0) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->component = &collider;
    slot->handle.Reset(&collider);
    slot->id = world_->nextId++;
    collider.slot_ = int(world_->colliders.size());
    world_->colliders.push_back(std::move(slot));
}

void Physics::Remove(BoxCollider& collider) {
    auto& list = world_->colliders;
    const int index = SlotOf(list, collider);
    if (index < 0) return;
    ColliderSlot& slot = *list[index];
    if (slot.inWorld) world_->world.removeCollisionObject(&slot.object);
    // Its overlaps end with it; meeting the same box again later is a new enter.
    std::erase_if(world_->overlapping,
                  [id = slot.id](uint64_t key) { return uint32_t(key >> 32) == id || uint32_t(key) == id; });
    EraseSlot(list, index);
}

void Physics::Add(RigidBody& body) {
    if (body.slot_ >= 0) return;
    auto slot = std::make_unique<BodySlot>(body.mass);
    slot->component = &body;
    const Transform& t = body.transform();
    slot->body.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
    // Bodies have no shape: they fall, they do not bump into anything.
    world_->world.addRigidBody(&slot->body, 0, 0);
    body.slot_ = int(world_->bodies.size());
    world_->bodies.push_back(std::move(slot));
}

void Physics::Remove(RigidBody& body) {
    auto& list = world_->bodies;
    const int index = SlotOf(list, body);
    if (index < 0) return;
    world_->world.removeRigidBody(&list[index]->body);
    EraseSlot(list, index);
}

void Physics::ObjectDestroyed(GameObject& object) {
    for (auto& c : object.components()) {
        if (auto* collider = dynamic_cast<BoxCollider*>(c.get())) Remove(*collider);
        if (auto* body = dynamic_cast<RigidBody*>(c.get())) Remove(*body);
    }
}

void Physics::PhysicsStep(float deltaTime) {
    if (deltaTime <= 0.0f) return;
    PushColliders();
    StepBodies(deltaTime);
    SettleOnSolids();
    ReportOverlaps();
}

void Physics::PushColliders() {
    for (auto& c : world_->colliders) {
        BoxCollider& collider = *c->component;
        const Transform& t = collider.transform();
        const glm::vec3 half = 0.5f * glm::abs(collider.size * WorldScale(t));
        const bool solid = half.x > kMinHalfExtent && half.y > kMinHalfExtent && half.z > kMinHalfExtent;
        // A changed layer is checked once, not every frame.
        if (collider.layer != c->requestedLayer) {
            c->requestedLayer = collider.layer;
            c->wantedLayer = ClampLayer(collider.layer);
        }
        const int layer = c->wantedLayer;
        if (c->inWorld && (!solid || layer != c->layer)) {
            world_->world.removeCollisionObject(&c->object);
            c->inWorld = false;
        }
        c->layer = layer;
        if (!solid) continue;
        c->shape.setLocalScaling(ToBt(2.0f * half));
        c->object.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(collider.center))));
        if (!c->inWorld) {
            world_->world.addCollisionObject(&c->object, int(1u << layer), layerMasks_[layer]);
            c->inWorld = true;
        }
    }
}

void Physics::StepBodies(float deltaTime) {
    const btVector3 gravity = ToBt(gravity_);
    for (auto& b : world_->bodies) {
        const RigidBody& rb = *b->component;
        const Transform& t = rb.transform();
        b->body.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
        const bool moving = !rb.isKinematic();
        b->body.setGravity(moving && rb.useGravity ? gravity : btVector3(0, 0, 0));
        b->body.setLinearVelocity(moving ? ToBt(rb.velocity) : btVector3(0, 0, 0));
        b->body.setAngularVelocity(btVector3(0, 0, 0));
    }
    world_->world.stepSimulation(deltaTime, 0);
    for (auto& b : world_->bodies) {
        RigidBody& rb = *b->component;
        if (rb.isKinematic()) continue;
        rb.velocity = FromBt(b->body.getLinearVelocity());
        rb.transform().SetPosition(FromBt(b->body.getWorldTransform().getOrigin()));
    }
}

namespace {
// The body that moves a solid box's object, or none: triggers and kinematic bodies do not settle.
RigidBody* MovingSolid(const BoxCollider& box) {
    if (box.isTrigger) return nullptr;
    auto* body = box.gameObject().GetComponent<RigidBody>();
    return body != nullptr && body->enabled() && !body->isKinematic() ? body : nullptr;
}
}  // namespace

// The step's contacts were found where the boxes stood before the bodies moved; a moving box that
// was inside a still one is pushed out by that depth, and its velocity into the still box dropped.
void Physics::SettleOnSolids() {
    btDispatcher& dispatcher = *world_->world.getDispatcher();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const auto* a = static_cast<const ColliderSlot*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const ColliderSlot*>(m->getBody1()->getUserPointer());
        if (a == nullptr || b == nullptr || a->component->isTrigger || b->component->isTrigger) continue;
        RigidBody* movingA = MovingSolid(*a->component);
        RigidBody* movingB = MovingSolid(*b->component);
        if ((movingA == nullptr) == (movingB == nullptr)) continue;
        float depth = 0.0f;
        glm::vec3 normalOnB{0.0f};
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() < -depth) {
                depth = -point.getDistance();
                normalOnB = FromBt(point.m_normalWorldOnB);
            }
        }
        if (depth <= 0.0f) continue;
        // The normal points from B towards A: out of the still box for the moving one.
        RigidBody& body = movingA != nullptr ? *movingA : *movingB;
        const glm::vec3 out = movingA != nullptr ? normalOnB : -normalOnB;
        body.transform().SetPosition(body.transform().position() + out * depth);
        const float into = glm::dot(body.velocity, out);
        if (into < 0.0f) body.velocity -= out * into;
    }
}

void Physics::ReportOverlaps() {
    std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> entered;
    world_->current.clear();
    btDispatcher& dispatcher = *world_->world.getDispatcher();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const auto* a = static_cast<const ColliderSlot*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const ColliderSlot*>(m->getBody1()->getUserPointer());
        if (a == nullptr || b == nullptr) continue;
        if (!a->component->isTrigger && !b->component->isTrigger) continue;
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= 0.0f;
        if (!touching) continue;
        const uint64_t key = PairKey(a->id, b->id);
        world_->current.insert(key);
        if (!world_->overlapping.contains(key)) entered.emplace_back(a->handle, b->handle);
    }
    std::swap(world_->overlapping, world_->current);
    // Handlers may switch colliders off or destroy objects: check both sides before each delivery.
    for (auto& [a, b] : entered) {
        if (a && b) a->gameObject().SendTriggerEnter(*b);
        if (a && b) b->gameObject().SendTriggerEnter(*a);
    }
}

}  // namespace engine
