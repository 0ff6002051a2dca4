/*
 * Each awaiter writes its resume condition into the promise of the coroutine being suspended.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Engine.h"

namespace platform {

void WaitSeconds::await_suspend(Sequence::Handle handle) const {
    const Engine& engine = Engine::Current();
    // The deadline is absolute: 0.5 seconds awaited at game time 10 gives 10.5.
    handle.promise().wait = {engine.GameTime() + seconds, engine.FrameCount(), nullptr};
}

void NextFrame::await_suspend(Sequence::Handle handle) const {
    handle.promise().wait = {0, Engine::Current().FrameCount(), nullptr};
}

void WaitUntil::await_suspend(Sequence::Handle handle) {
    // Moved out, leaving the awaiter's own predicate unspecified.
    handle.promise().wait = {0, Engine::Current().FrameCount(), std::move(predicate)};
}

}  // namespace platform
