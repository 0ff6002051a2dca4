/*
 * Turns a held press into one delayed event, with raiseTime as the state shared by the pointer
 * handlers and the frame check. OnCreate subscribes the handlers, OnFrame polls the deadline, and
 * destruction completes the stream.
 */
#include "Extensions/TimedPointerDownTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Kelvra::Extensions {

void TimedPointerDownTrigger::OnCreate() {
    auto* button = GetComponent<platform::Button>();
    if (!button) {
        platform::Log::Warn("the press trigger on '{}' has no button to listen to", gameObject().Path());
        return;
    }
    const platform::Handle<platform::Object> self(this);
    const platform::Handle<TimedPointerDownTrigger> trigger(this);
    button->OnPointerDown().Add(
        [trigger](const platform::PointerEvent& event) {
            if (auto* live = trigger.Get()) live->OnPointerDown(event);
        },
        self);
    button->OnPointerUp().Add(
        [trigger](const platform::PointerEvent& event) {
            if (auto* live = trigger.Get()) live->OnPointerUp(event);
        },
        self);
}

void TimedPointerDownTrigger::OnPointerDown(const platform::PointerEvent& event) {
    // A press at 20.0 with a duration of 1.0 falls due at 21.0; another pointer-down before the
    // release restarts the wait.
    raiseTime = event.time + duration_;
}

void TimedPointerDownTrigger::OnPointerUp(const platform::PointerEvent&) {
    raiseTime.reset();
}

void TimedPointerDownTrigger::OnFrame() {
    if (!raiseTime || *raiseTime > platform::Time::RealtimeSinceStartup()) return;
    // Cleared before emitting, so a held press fires once and a deadline set by a subscriber
    // survives.
    raiseTime.reset();
    // Without a stream the press is spent silently.
    if (stream_) stream_->OnNext(platform::Unit{});
}

void TimedPointerDownTrigger::OnDestroyed() {
    RaiseOnCompletedOnDestroy();
}

void TimedPointerDownTrigger::RaiseOnCompletedOnDestroy() {
    if (stream_) stream_->OnCompleted();
}

platform::Subject<platform::Unit>& TimedPointerDownTrigger::Stream() {
    if (!stream_) stream_ = std::make_unique<platform::Subject<platform::Unit>>();
    return *stream_;
}

}  // namespace Kelvra::Extensions
