/*
 * Answers a component's lookups through its owner and hands its sequences and delayed calls to the
 * current engine's scheduler, passing the component along with each name.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->Name(); }

// False without an owner; transform() and name() need one.
bool Component::IsObjectBeingDestroyed() const { return owner_ && owner_->IsBeingDestroyed(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

// Clearing the flag before rejoining makes a second wake return early, so the component is not
// handed to the engine twice. With no current engine, only the flag changes.
void Component::WakeFrames() {
    if (!noFrameHook_) return;
    noFrameHook_ = false;
    if (Engine* engine = CurrentEngine()) engine->RejoinFrames(*this);
}

void Component::StartSequence(std::string name, Sequence sequence) {
    Engine::Current().scheduler().StartSequence(*this, std::move(name), std::move(sequence));
}
void Component::StopSequence(std::string_view name) { Engine::Current().scheduler().StopSequence(*this, name); }
void Component::StopAllSequences() { Engine::Current().scheduler().StopAllSequences(*this); }
bool Component::IsSequenceRunning(std::string_view name) const {
    return Engine::Current().scheduler().IsSequenceRunning(*this, name);
}
void Component::CallLater(std::string name, double seconds, std::function<void()> action) {
    Engine& engine = Engine::Current();
    // The delay becomes an absolute game time: 1.5 seconds asked for at 12.0 is due at 13.5.
    engine.scheduler().CallLater(*this, std::move(name), engine.GameTime() + seconds, engine.FrameCount(),
                                 std::move(action));
}
void Component::CancelCall(std::string_view name) { Engine::Current().scheduler().CancelCall(*this, name); }

}  // namespace platform
