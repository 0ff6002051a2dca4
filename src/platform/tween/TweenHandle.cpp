/*
 * Looks the tween up by id on each call and changes it only while it is still running, so a stale
 * handle has no effect.
 */
#include "platform/tween/TweenHandle.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {
TweenSystem::Tween* FindTween(std::uint64_t id) {
    TweenSystem* system = TweenSystem::Current();
    // Id 0 marks a default handle; real ids start at 1.
    return system && id != 0 ? system->Find(id) : nullptr;
}
}  // namespace

TweenHandle& TweenHandle::SetRelative(bool relative) {
    TweenSystem::Tween* tween = FindTween(id_);
    if (!tween) return *this;
    // The flag is read once, on the first update, so changing it later would do nothing.
    if (tween->started) {
        Log::Warn("{} tween has begun; its relative mode stays as it was", tween->what);
        return *this;
    }
    tween->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // Read on each update, so a change midway takes effect at once and the value may jump.
    if (TweenSystem::Tween* tween = FindTween(id_)) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
    if (TweenSystem::Tween* tween = FindTween(id_)) tween->onComplete = std::move(action);
    return *this;
}

void TweenHandle::Kill() {
    if (TweenSystem::Tween* tween = FindTween(id_)) tween->ended = true;
}

bool TweenHandle::IsActive() const {
    return FindTween(id_) != nullptr;
}

}  // namespace platform
