#pragma once

#include <deque>

#include "platform/core/Math.h"

namespace platform {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled, None };

struct PointerState {
    PointerPhase phase = PointerPhase::None;
    Vec2 position{0, 0};  // screen pixels, origin bottom-left, y up
    bool pressed = false;
};

// The primary pointer: the first touch, or the left mouse button standing in for it.
class Input {
public:
    // Raw events from the window or the headless driver, in the order they arrive.
    void PushDown(Vec2 position);
    void PushMove(Vec2 position);
    void PushUp(Vec2 position);
    void PushCancel();

    // Fixes this frame's phase: at most one press, release or cancel per frame; the rest waits.
    void FixFrame();

    const PointerState& Primary() const { return state_; }
    PointerPhase Phase() const { return state_.phase; }
    Vec2 Position() const { return state_.position; }

    // Size of the screen in pixels; the interface scales its reference layout to it.
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        Vec2 position;
    };
    std::deque<Event> queue_;
    PointerState state_;
    Vec2 screenSize_{1080, 1920};
};

}  // namespace platform
