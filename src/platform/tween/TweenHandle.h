#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace platform {

// Refers to a tween of the current tween system by id; once the tween has ended every call does
// nothing, so a handle may be kept as long as wanted.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    // The end becomes the value when the tween begins plus the given amount. Only before its first update.
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& SetEase(Ease ease);
    // Runs once when the tween reaches its end (not when it is killed or its target goes).
    TweenHandle& OnComplete(std::function<void()> action);
    // Stops the tween where it is, without running its completion.
    void Kill();
    bool IsActive() const;

    std::uint64_t Id() const { return id_; }

private:
    std::uint64_t id_ = 0;
};

}  // namespace platform
