#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Behaviour attached to a scene object. The engine calls the hooks; see docs/architecture.md.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        if (enabled != enabled_) StateChanged();
        enabled_ = enabled;
    }
    bool IsActiveAndEnabled() const;
    // Destroy was asked for this component or for its object (or one above); it goes at the end of the
    // frame and, until then, hears no hook but OnDestroyed.
    bool IsBeingDestroyed() const { return IsComponentBeingDestroyed() || IsObjectBeingDestroyed(); }
    // Destroy was asked for this component itself.
    bool IsComponentBeingDestroyed() const { return destroyPending_; }
    // Destroy was asked for its object or one above it.
    bool IsObjectBeingDestroyed() const;

    template <class T>
    T* GetComponent() const;

    // Hooks; each runs only while the component is enabled and its object is active.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    // The empty defaults of the two hooks the engine calls for every component, frame after frame, mark
    // the component so that the engine passes it by from then on; an override never calls them.
    virtual void OnFrame() { noFrameHook_ = true; }
    virtual void OnPhysicsStep() { noPhysicsStepHook_ = true; }
    // The contact hooks' empty defaults mark theirs as silent the same way, so the contacts of every step
    // pass by the components that do not hear them.
    virtual void OnCollisionBegin(const Collision&) { silentContactHooks_ |= kCollisionBegin; }
    virtual void OnCollisionContinue(const Collision&) { silentContactHooks_ |= kCollisionContinue; }
    virtual void OnCollisionEnd(const Collision&) { silentContactHooks_ |= kCollisionEnd; }
    virtual void OnTriggerBegin(Collider&) { silentContactHooks_ |= kTriggerBegin; }
    virtual void OnTriggerContinue(Collider&) { silentContactHooks_ |= kTriggerContinue; }
    virtual void OnTriggerEnd(Collider&) { silentContactHooks_ |= kTriggerEnd; }
    virtual void OnPause(bool) {}

    enum ContactHook : std::uint8_t {
        kCollisionBegin = 1,
        kCollisionContinue = 2,
        kCollisionEnd = 4,
        kTriggerBegin = 8,
        kTriggerContinue = 16,
        kTriggerEnd = 32,
    };
    // True once the hook has been found to be the empty default.
    bool ContactHookIsSilent(ContactHook hook) const { return (silentContactHooks_ & hook) != 0; }
    virtual void OnDestroyed() {}

    // Delayed sequences, started and stopped by name. Starting runs the sequence up to its first wait.
    void StartSequence(std::string name, Sequence sequence);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // A named action run once after a number of seconds of game time.
    void CallLater(std::string name, double seconds, std::function<void()> action);
    void CancelCall(std::string_view name);

    // The change notice of which components play: rises whenever any component is enabled or disabled,
    // a collider turns trigger or solid, or an object or component is marked for destruction or goes.
    // With the engine's structure notices (activations, new parents, new components), a reader that kept
    // it knows that nothing it checked has changed.
    static std::uint64_t StateRevision() { return stateRevision_; }

protected:
    static void StateChanged() { ++stateRevision_; }
    // A component whose frame hook has nothing to do for a while leaves the engine's frame visits until
    // it wakes; it then comes back after the components that stayed, from the next visit on.
    void SleepFrames() { noFrameHook_ = true; }
    void WakeFrames();

private:
    static inline std::uint64_t stateRevision_ = 0;
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool noFrameHook_ = false;
    bool noPhysicsStepHook_ = false;
    std::uint8_t silentContactHooks_ = 0;
    std::size_t engineIndex_ = SIZE_MAX;
    std::size_t frameHookIndex_ = SIZE_MAX;
    std::size_t physicsStepHookIndex_ = SIZE_MAX;
};

}  // namespace platform
