#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/Engine.h"

namespace engine {

class BoxCollider;
class RigidBody;

// The physics world (Bullet underneath). Each frame's physics step pushes the objects' transforms into
// the world, steps it by the frame time, pulls the positions of dynamic bodies back, and reports trigger
// overlaps that began this step. With a frame time of 0 (paused) nothing moves and nothing is reported.
// A dynamic body whose object carries a solid (not trigger) box does not sink into other solid boxes of
// objects that no dynamic body moves: it is pushed back out and stops moving into them, so it comes to
// rest on them.
class Physics : public Module {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(glm::vec3 g) { gravity_ = g; }
    // Boxes on these two layers never meet (a layer may ignore itself).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);

    int colliderCount() const;  // boxes taking part now
    int bodyCount() const;
    int overlapCount() const;  // pairs overlapping after the last step

    void PhysicsStep(float deltaTime) override;
    void ObjectDestroyed(GameObject& object) override;

    // Called by the components when they start and stop taking part.
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);

private:
    struct World;
    void PushColliders();
    void StepBodies(float deltaTime);
    void SettleOnSolids();
    void ReportOverlaps();
    void RefreshFilters();
    template <typename List, typename C>
    static int SlotOf(const List& list, const C& component);  // -1 when not registered here
    template <typename List>
    static void EraseSlot(List& list, int index);  // swap-remove, keeping the moved one's index right

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    uint16_t layerMasks_[16];
    std::unique_ptr<World> world_;
};

}  // namespace engine
