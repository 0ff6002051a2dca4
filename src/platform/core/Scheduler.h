#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class Component;

// The delayed sequences and delayed calls of the components, resumed and run at frame step 7.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence at once up to its first wait; it ends when its owner goes or is deactivated.
    void StartSequence(Component& owner, std::string name, Sequence sequence);
    void StopSequence(const Component& owner, std::string_view name);
    void StopAllSequences(const Component& owner);
    bool IsSequenceRunning(const Component& owner, std::string_view name) const;
    // The action runs at the first frame after this one whose game time has reached `dueTime`.
    void CallLater(Component& owner, std::string name, double dueTime, std::uint64_t frame,
                   std::function<void()> action);
    // An empty name cancels every call of the owner.
    void CancelCall(const Component& owner, std::string_view name);

    // Ends every sequence and call at once: the engine goes.
    void Clear();

    // Frame step 7, for the frame of that number and game time.
    void ResumeSequences(std::uint64_t frame, double gameTime);
    void RunDelayedCalls(std::uint64_t frame, double gameTime);

private:
    struct RunningSequence {
        Handle<Component> owner;
        std::string name;
        Sequence::Handle coroutine;
        bool stopped = false;
    };
    struct DelayedCall {
        Handle<Component> owner;
        std::string name;
        double dueTime;
        std::uint64_t afterFrame;
        std::function<void()> action;
    };

    void Resume(std::size_t index);

    std::vector<RunningSequence> sequences_;
    std::vector<DelayedCall> calls_;
    Sequence::Handle runningCoroutine_;
};

}  // namespace platform
