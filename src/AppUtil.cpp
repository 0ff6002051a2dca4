/*
 * Translates the engine's current pointer input into the game's touch values and gives the run
 * flags an assignment that reports changes. The touch queries look the input up afresh on each
 * call and answer with a neutral value when there is none.
 */
#include "AppUtil.h"

#include <string>

#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

RunFlag& RunFlag::operator=(bool value) {
    // Assigning the value already held returns here, so setting a false flag to true twice emits
    // one event.
    if (value_ == value) return *this;
    value_ = value;
    platform::EventLog::Emit("flag", [&] {
        return platform::Json{{"name", std::string(name_)}, {"value", value}};
    });
    return *this;
}

TouchInfo AppUtil::GetTouch() {
    const platform::Input* input = platform::CurrentInput();
    if (!input) return TouchInfo::None;
    switch (input->Phase()) {
        case platform::PointerPhase::Began:
            return TouchInfo::Began;
        case platform::PointerPhase::Moved:
            return TouchInfo::Moved;
        case platform::PointerPhase::Stationary:
            return TouchInfo::Stationary;
        case platform::PointerPhase::Ended:
            return TouchInfo::Ended;
        case platform::PointerPhase::Canceled:
            return TouchInfo::Canceled;
        case platform::PointerPhase::None:
            return TouchInfo::None;
    }
    return TouchInfo::None;
}

platform::Vec2 AppUtil::GetTouchPosition() {
    const platform::Input* input = platform::CurrentInput();
    return input ? input->Position() : platform::Vec2{0, 0};
}

bool AppUtil::IsTouchHeld() {
    const platform::Input* input = platform::CurrentInput();
    return input && input->Primary().pressed;
}

// Each reset goes through the flag's assignment, so a flag that is already false emits nothing.
void AppUtil::ResetFlags() {
    IS_PLAYING = false;
    IS_GOALED = false;
    IS_GAMEOVER = false;
    IS_PLAYER_WON = false;
}
