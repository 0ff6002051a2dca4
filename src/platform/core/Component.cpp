#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->Name(); }

bool Component::IsBeingDestroyed() const { return destroying_ || (owner_ && owner_->IsBeingDestroyed()); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::StartSequence(std::string name, Sequence sequence) {
    Engine::Current().StartSequence(*this, std::move(name), std::move(sequence));
}
void Component::StopSequence(std::string_view name) { Engine::Current().StopSequence(*this, name); }
void Component::StopAllSequences() { Engine::Current().StopAllSequences(*this); }
bool Component::IsSequenceRunning(std::string_view name) const {
    return Engine::Current().IsSequenceRunning(*this, name);
}
void Component::CallLater(std::string name, double seconds, std::function<void()> action) {
    Engine::Current().CallLater(*this, std::move(name), seconds, std::move(action));
}
void Component::CancelCall(std::string_view name) { Engine::Current().CancelCall(*this, name); }

}  // namespace platform
