#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

// One process-wide run flag; every change of its value is written to the event log.
class RunFlag {
public:
    explicit constexpr RunFlag(std::string_view name) : name_(name) {}
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;

    RunFlag& operator=(bool value);
    operator bool() const { return value_; }
    std::string_view Name() const { return name_; }

private:
    std::string_view name_;
    bool value_ = false;
};

// Phase of the primary pointer in the current frame.
enum class TouchInfo : std::int32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
    None = 99,
};

// The run flags and the touch classification shared by the whole game.
class AppUtil {
public:
    static inline RunFlag IS_PLAYING{"IS_PLAYING"};
    static inline RunFlag IS_GOALED{"IS_GOALED"};
    static inline RunFlag IS_GAMEOVER{"IS_GAMEOVER"};
    static inline RunFlag IS_PLAYER_WON{"IS_PLAYER_WON"};

    static TouchInfo GetTouch();
    // The primary pointer's screen position in pixels (y growing upwards), and whether it is held down.
    static platform::Vec2 GetTouchPosition();
    static bool IsTouchHeld();
    // Back to the values at process start, for a fresh run of the game inside one process (tests, bench).
    static void ResetFlags();
};
