#pragma once

namespace platform {

class Component;
class Engine;
class GameObject;

// A part of the engine that fills steps of the frame (physics, interface events, tweens, drawing). Each
// hook is named after the frame step it fills; see docs/architecture.md.
class EngineModule {
public:
    EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;
    // Leaves the engine it was added to.
    virtual ~EngineModule();

    // Step 3, once per fixed physics step, after the components' OnPhysicsStep.
    virtual void PhysicsStep(float /*dt*/) {}
    // Step 5, after the input of the frame is fixed and before any OnFrame.
    virtual void InterfaceEventsStep() {}
    // Step 8, after the sequences and delayed calls.
    virtual void TweensStep(float /*dt*/) {}
    // Step 9.
    virtual void DrawingStep() {}
    // A component came into being (after its OnCreate), or was already there when the module was added.
    virtual void OnComponentCreated(Component& /*component*/) {}
    // An object was reparented, activated or deactivated; only it and the objects below it are concerned.
    // Comings and goings of components are told by OnComponentCreated and seen by their handles.
    virtual void OnStructureChanged(GameObject& /*object*/) {}

private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

}  // namespace platform
