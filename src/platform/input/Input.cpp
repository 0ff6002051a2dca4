/*
 * Queues raw pointer events and turns them into one phase per frame. The Push methods only append;
 * FixFrame drains the queue in order up to the second press, release or cancel, which stays for a
 * later frame. A press and release arriving together therefore show as Began in one frame and
 * Ended in the next.
 */
#include "platform/input/Input.h"

namespace platform {

void Input::PushDown(Vec2 position) { queue_.push_back({Kind::Down, position}); }
void Input::PushMove(Vec2 position) { queue_.push_back({Kind::Move, position}); }
void Input::PushUp(Vec2 position) { queue_.push_back({Kind::Up, position}); }
void Input::PushCancel() { queue_.push_back({Kind::Cancel, state_.position}); }

void Input::FixFrame() {
    const Vec2 before = state_.position;
    bool transition = false;
    PointerPhase phase = PointerPhase::None;
    while (!queue_.empty()) {
        const Event event = queue_.front();
        if (event.kind == Kind::Move) {
            // After a release or cancel in this frame, later moves are dropped, so the pointer
            // keeps the position where it ended.
            if (state_.pressed || !transition) state_.position = event.position;
            queue_.pop_front();
            continue;
        }
        // Leaves before popping, so this event and the moves behind it keep their order.
        if (transition) break;
        transition = true;
        queue_.pop_front();
        switch (event.kind) {
            case Kind::Down:
                if (state_.pressed) {  // a second press without a release: treat as a move
                    transition = false;
                    state_.position = event.position;
                    continue;
                }
                state_.pressed = true;
                state_.position = event.position;
                phase = PointerPhase::Began;
                break;
            case Kind::Up:
                if (!state_.pressed) {
                    // A release without a press changes nothing and gives the frame's one
                    // transition back.
                    transition = false;
                    continue;
                }
                state_.pressed = false;
                state_.position = event.position;
                phase = PointerPhase::Ended;
                break;
            case Kind::Cancel:
                if (!state_.pressed) {
                    transition = false;
                    continue;
                }
                state_.pressed = false;
                phase = PointerPhase::Canceled;
                break;
            case Kind::Move: break;
        }
    }
    if (!transition) {
        if (state_.pressed) {
            // Compares net movement over the frame: a pointer that moves away and returns is
            // Stationary.
            phase = state_.position != before ? PointerPhase::Moved : PointerPhase::Stationary;
        } else {
            phase = PointerPhase::None;
        }
    }
    state_.phase = phase;
}

}  // namespace platform
