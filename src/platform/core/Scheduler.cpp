/*
 * Runs coroutines and delayed calls on behalf of components, each kind in its own list. A sequence
 * runs to its first wait when started, then ResumeSequences checks its wait at each pass;
 * RunDelayedCalls does the same for due times. Entries that end are only emptied, and the pass
 * erases them after its loop, so indexes stay valid while running code starts or stops others.
 * runningCoroutine_ tells the stop methods which coroutine is executing.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
// Game time summed from frame steps can fall just short: ten steps of 0.1 add up to slightly less
// than 1.0, and without this slack a wait until 1.0 would last one more frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    // Dropping a coroutine handle does not free the coroutine, so each one left is destroyed by
    // hand.
    for (auto& sequence : sequences_)
        if (sequence.coroutine) sequence.coroutine.destroy();
    sequences_.clear();
    calls_.clear();
}

// Room for the sequences and calls a stage keeps going at once, so starting one in play does not
// allocate (the lists keep their room as entries end).
Scheduler::Scheduler() {
    sequences_.reserve(64);
    calls_.reserve(64);
}

void Scheduler::StartSequence(Component& owner, std::string name, Sequence sequence) {
    if (!sequence.Valid()) return;
    if (!owner.gameObject().ActiveInHierarchy()) {
        Log::Warn("sequence '{}' not started: '{}' is inactive", name, owner.gameObject().Path());
        return;
    }
    // Release passes the coroutine to this list, which must destroy it from now on. Names are not
    // checked for duplicates: two of one name run side by side, and StopSequence ends both.
    sequences_.push_back({Handle<Component>(owner), std::move(name), sequence.Release()});
    Resume(sequences_.size() - 1);
}

void Scheduler::Resume(std::size_t index) {
    Sequence::Handle coroutine = sequences_[index].coroutine;
    // Sequences nest: when A starts B, the marker goes from A to B and back to A once B waits or
    // ends.
    Sequence::Handle outer = runningCoroutine_;
    runningCoroutine_ = coroutine;
    coroutine.resume();
    runningCoroutine_ = outer;
    // The vector may have grown while the sequence ran; find its entry again.
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& s) { return s.coroutine == coroutine; });
    if (it == sequences_.end()) return;
    if (coroutine.done() || it->stopped) {
        if (coroutine.done() && coroutine.promise().failure) {
            try {
                // Rethrown only to read the message; the failure ends this sequence and the others
                // go on.
                std::rethrow_exception(coroutine.promise().failure);
            } catch (const std::exception& error) {
                Log::Error("sequence '{}' failed: {}", it->name, error.what());
            }
        }
        coroutine.destroy();
        it->coroutine = {};
    }
}

void Scheduler::ResumeSequences(std::uint64_t frame, double gameTime) {
    // Sequences started during the pass land beyond this count; they have already run to their
    // first wait and are looked at in the next pass.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!sequences_[i].coroutine) continue;
        Component* owner = sequences_[i].owner.Get();
        if (!owner || !owner->gameObject().ActiveInHierarchy()) {
            sequences_[i].coroutine.destroy();
            sequences_[i].coroutine = {};
            continue;
        }
        SequenceWait& wait = sequences_[i].coroutine.promise().wait;
        // The frame must be past afterFrame, so a wait set with 10 ends at frame 11 at the
        // earliest. The predicate comes last and is not called until frame and time both allow.
        if (frame <= wait.afterFrame) continue;
        if (gameTime + kTimeEpsilon < wait.untilTime) continue;
        if (wait.predicate && !wait.predicate()) continue;
        Resume(i);
    }
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.coroutine; });
}

void Scheduler::StopSequence(const Component& owner, std::string_view name) {
    for (auto& sequence : sequences_) {
        if (!sequence.coroutine || sequence.owner.Get() != &owner || sequence.name != name) continue;
        // A coroutine may not be destroyed while it executes, so it is marked here and Resume
        // destroys it afterwards.
        if (sequence.coroutine == runningCoroutine_) {
            sequence.stopped = true;  // destroyed once it suspends
            continue;
        }
        sequence.coroutine.destroy();
        sequence.coroutine = {};
    }
}

void Scheduler::StopAllSequences(const Component& owner) {
    for (auto& sequence : sequences_) {
        if (!sequence.coroutine || sequence.owner.Get() != &owner) continue;
        if (sequence.coroutine == runningCoroutine_) {
            sequence.stopped = true;
            continue;
        }
        sequence.coroutine.destroy();
        sequence.coroutine = {};
    }
}

bool Scheduler::IsSequenceRunning(const Component& owner, std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const RunningSequence& s) {
        // A sequence marked as stopped no longer counts, although its code may still be running up
        // to its next wait.
        return s.coroutine && !s.stopped && s.owner.Get() == &owner && s.name == name;
    });
}

void Scheduler::CallLater(Component& owner, std::string name, double dueTime, std::uint64_t frame,
                          std::function<void()> action) {
    calls_.push_back({Handle<Component>(owner), std::move(name), dueTime, frame, std::move(action)});
}

void Scheduler::CancelCall(const Component& owner, std::string_view name) {
    // Only the action is cleared, as this may be called from an action while RunDelayedCalls walks
    // the list.
    for (auto& call : calls_)
        if (call.owner.Get() == &owner && (name.empty() || call.name == name)) call.action = nullptr;
}

void Scheduler::RunDelayedCalls(std::uint64_t frame, double gameTime) {
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!calls_[i].action) continue;
        Component* owner = calls_[i].owner.Get();
        if (!owner) {
            calls_[i].action = nullptr;
            continue;
        }
        if (frame <= calls_[i].afterFrame || gameTime + kTimeEpsilon < calls_[i].dueTime) continue;
        // Unlike a sequence, which ends when its owner is inactive, a due call stays in the list
        // and runs once the owner is active again.
        if (!owner->gameObject().ActiveInHierarchy()) continue;
        // Moved out and cleared before it runs: the action may call CallLater, which can move the
        // list's storage, and a spent entry must read as empty to be erased.
        auto action = std::move(calls_[i].action);
        calls_[i].action = nullptr;
        Engine::Guard(*owner, "delayed call", action);
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return !c.action; });
}

}  // namespace platform
