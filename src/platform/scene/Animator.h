#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"

namespace platform {

// One edge of an animator's state machine: the trigger moves from a state ("*": any state) to another.
struct AnimatorTransition {
    std::string trigger;
    std::string from = "*";
    std::string to;
    friend bool operator==(const AnimatorTransition&, const AnimatorTransition&) = default;
};

// A state machine of named poses driven by named triggers. A trigger takes effect at once: the first
// transition listed for it that leaves the current state (or any state) is taken; a trigger with no
// such transition, or one the machine does not know, is dropped without a word. Every trigger is written to
// the event log as "animator_trigger" {"object", "trigger", "state"}, the state it left the machine in.
class Animator : public Component {
public:
    void SetTrigger(std::string_view trigger);
    const std::string& CurrentState() const { return current_; }
    // Game time spent in the current state, for poses that move over time.
    double StateTime() const;

    const std::vector<std::string>& States() const { return states_; }
    void SetStates(std::vector<std::string> states, std::string initial);
    void SetTransitions(std::vector<AnimatorTransition> transitions) {
        transitions_ = std::move(transitions);
    }

    void OnCreate() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("states", &Animator::states_);
        type.Field("initialState", &Animator::initial_);
        type.Field("transitions", &Animator::transitions_);
    }

private:
    bool Knows(std::string_view state) const;
    void Fire(std::string_view trigger);
    void Enter(const std::string& state);

    std::vector<std::string> states_;
    std::string initial_;
    std::vector<AnimatorTransition> transitions_;
    std::string current_;
    double enteredAt_ = 0;
    bool checked_ = false;
};

namespace detail {
// Transitions are written {"trigger": "StartRunning", "from": "*", "to": "Run"}; "from" may be left out.
template <>
struct FieldCodec<AnimatorTransition> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value);
    static AnimatorTransition Read(const Json& value, const BindContext&);
    static Json Write(const AnimatorTransition& value, const BindContext&);
};
}  // namespace detail

}  // namespace platform
