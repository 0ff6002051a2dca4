/*
 * Runs a state machine whose current state changes when a trigger matches a transition, and
 * converts transitions to and from JSON. OnCreate checks the configured names once and enters the
 * starting state; SetTrigger makes sure that has happened, then lets Fire search the transitions
 * in list order. Each entry stamps the game time, from which StateTime is derived.
 */
#include "platform/scene/Animator.h"

#include <algorithm>

#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
double Now() { return Time::GameTime(); }
}  // namespace

// Clearing checked_ makes OnCreate run in full again, so this also restarts the machine and checks
// the transitions already set against the new names.
void Animator::SetStates(std::vector<std::string> states, std::string initial) {
    states_ = std::move(states);
    initial_ = std::move(initial);
    checked_ = false;
    OnCreate();
}

// An empty list accepts every name, so a machine without listed states can still move.
bool Animator::Knows(std::string_view state) const {
    return states_.empty() || std::find(states_.begin(), states_.end(), state) != states_.end();
}

void Animator::OnCreate() {
    if (checked_) return;
    checked_ = true;
    // Template mistakes are reported once here, so firing triggers later stays silent.
    for (const auto& transition : transitions_) {
        if (!Knows(transition.to) || (transition.from != "*" && !Knows(transition.from)))
            Log::Warn("animator on '{}': transition '{}' names a state that is not listed",
                      gameObject().Path(), transition.trigger);
    }
    std::string start = initial_;
    if (start.empty() || !Knows(start)) {
        if (!start.empty())
            Log::Warn("animator on '{}': initial state '{}' is not listed", gameObject().Path(), start);
        // With states Idle and Run, an initial state of Fly is warned about and Idle is entered.
        // With no states and no initial name, the current state is the empty string.
        start = states_.empty() ? std::string() : states_.front();
    }
    Enter(start);
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    enteredAt_ = Now();
}

void Animator::SetTrigger(std::string_view trigger) {
    // A trigger may arrive before OnCreate; entering the start state later would undo its
    // transition.
    if (!checked_) OnCreate();
    Fire(trigger);
    // Emitted after Fire so that it reports the resulting state, also when the trigger was
    // dropped.
    EventLog::Emit("animator_trigger", [&] {
        return Json{{"object", gameObject().Path()}, {"trigger", std::string(trigger)}, {"state", current_}};
    });
}

void Animator::Fire(std::string_view trigger) {
    for (const auto& transition : transitions_) {
        if (transition.trigger != trigger) continue;
        if (transition.from != "*" && transition.from != current_) continue;
        if (!Knows(transition.to)) continue;
        // Re-entering the state it is in would restart its motion with a visible hitch.
        if (transition.to != current_) Enter(transition.to);
        // The first usable match ends the search even if it changes nothing: in Run, a transition
        // from * to Run hides a later one from Run to Idle for the same trigger.
        return;
    }
}

double Animator::StateTime() const {
    // Stays at 0 if the clock reads earlier than the time of entry.
    return std::max(0.0, Now() - enteredAt_);
}

namespace detail {

void FieldCodec<AnimatorTransition>::Validate(const Json& value) {
    if (!value.is_object()) throw FieldError("expected a transition object, found " + TypeName(value));
    for (const char* key : {"trigger", "to"})
        if (!value.contains(key) || !value[key].is_string())
            throw FieldError(std::string("a transition needs a string \"") + key + "\"");
    if (value.contains("from") && !value["from"].is_string()) throw FieldError("\"from\" must be a string");
}

AnimatorTransition FieldCodec<AnimatorTransition>::Read(const Json& value, const BindContext&) {
    Validate(value);
    AnimatorTransition transition;
    transition.trigger = value["trigger"].get<std::string>();
    transition.to = value["to"].get<std::string>();
    // Without the key, the member's default of * remains, and Write then spells it out.
    if (value.contains("from")) transition.from = value["from"].get<std::string>();
    return transition;
}

Json FieldCodec<AnimatorTransition>::Write(const AnimatorTransition& value, const BindContext&) {
    return Json{{"trigger", value.trigger}, {"from", value.from}, {"to", value.to}};
}

}  // namespace detail
}  // namespace platform
