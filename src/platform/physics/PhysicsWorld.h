#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"

class btDiscreteDynamicsWorld;

namespace platform {

// The physics of the scene, on Bullet. The application owns one and adds it to the engine with
// engine.AddModule(world); the engine then tells it of every collider and body that comes into being,
// and each fixed step syncs the scene into the simulation, applies the forces, steps, moves the bodies'
// objects and delivers the contact hooks.
class PhysicsWorld final : public EngineModule {
public:
    static constexpr float kGravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;

    void PhysicsStep(float dt) override;
    void OnComponentCreated(Component& component) override;
    // A reparenting or an activation can change which body a collider belongs to, and whether it takes part.
    void OnStructureChanged(GameObject& object) override;

    // Number of touching pairs after the last step, for diagnostics and benchmarks.
    std::size_t ContactCount() const;

    // Called with the Bullet world just before each simulation step, for benchmarks that replay the same
    // simulation in Bullet alone; empty: nothing is called.
    using StepObserver = std::function<void(const btDiscreteDynamicsWorld& world, float dt)>;
    void SetStepObserver(StepObserver observer);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
