#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"

namespace platform {

class BoxCollider;
class RigidBody;
class Engine;

// The physics of the scene, on Bullet. The application owns one and adds it to the engine with
// engine.AddModule(world); each fixed step then syncs the scene into the simulation, applies the
// forces, steps, moves the bodies' objects and delivers the contact hooks.
class PhysicsWorld final : public EngineModule {
public:
    static constexpr float kGravity = -9.81f;

    // Becomes the current world; colliders and bodies already in the current engine's scene join it.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current();

    void PhysicsStep(float dt) override;
    void OnStructureChanged() override { MarkStructureDirty(); }

    // Called by the components when they come into being; attachment is resolved at the next step.
    void Register(BoxCollider& collider);
    void Register(RigidBody& body);
    void MarkStructureDirty();

    // Number of touching pairs after the last step, for diagnostics and benchmarks.
    std::size_t ContactCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
