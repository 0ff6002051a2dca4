#pragma once

namespace platform {

class GameObject;

// A part of the engine that takes its turn inside the frame (physics, interface events, tweens, drawing).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void InterfaceEvents() {}
    virtual void AdvanceTweens(float /*dt*/) {}
    virtual void Draw() {}
    // The scene's structure changed: an object was reparented, activated, deactivated or destroyed.
    virtual void OnStructureChanged() {}
};

}  // namespace platform
