#pragma once

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/reactive/Subject.h"
#include "platform/ui/Button.h"

namespace Kelvra::Extensions {

// What the long and short press triggers share: a pointer-down on the button of the trigger's object
// sets a deadline on the real-time clock, a pointer-up clears it, and the first frame at or after the
// deadline emits one event. The stream is made on its first request and completed when the trigger
// is destroyed.
class TimedPointerDownTrigger : public platform::Component {
public:
    // The deadline of the press being held; empty when no press is pending.
    std::optional<double> raiseTime;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void OnPointerDown(const platform::PointerEvent& event);
    void OnPointerUp(const platform::PointerEvent& event);
    void RaiseOnCompletedOnDestroy();

protected:
    explicit TimedPointerDownTrigger(double durationSeconds) : duration_(durationSeconds) {}
    platform::Subject<platform::Unit>& Stream();

private:
    double duration_;
    std::unique_ptr<platform::Subject<platform::Unit>> stream_;
};

}  // namespace Kelvra::Extensions
