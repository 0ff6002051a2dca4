#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

// The keys the game answers, named as the window system names them ("Return", "space", ...).
enum class GameKey { Return, Space, Tab, Up, Down, Left, Right, Escape, P, F11 };

std::optional<GameKey> GameKeyNamed(std::string_view name);
std::string_view NameOf(GameKey key);

// The finger a key drives: the window's pointer, or a headless script's.
class KeyPointer {
public:
    virtual ~KeyPointer() = default;
    // A press at a point of the game area (pixels, origin bottom-left); false when another press is held.
    virtual bool Press(platform::Vec2 position) = 0;
    virtual void Move(platform::Vec2 position) = 0;
    virtual void Release(platform::Vec2 position) = 0;
    // Whether the key's press is still held (a lost focus cancels it).
    virtual bool Held() const = 0;
};

// The keyboard and the mouse wheel as a player's finger, for every front end. On a dialog, Tab and the
// arrows move the focus between its buttons and Enter or Space press the focused one; elsewhere Space or
// Enter tap the centre of the play area, and during a run the Up and Down arrows and the wheel drag
// the pointer from there, which tilts the arms exactly as a drag does. Escape, P and F11 are commands
// for the front end; they never press anything.
class KeyPath {
public:
    enum class Command { None, TogglePause, ToggleFullScreen };

    // Degrees per second an arrow key turns the arms, and degrees a wheel notch turns them; a drag
    // turns them one degree for every two pixels.
    static constexpr float kArrowDegreesPerSecond = 120;
    static constexpr float kWheelDegreesPerNotch = 8;
    static constexpr double kWheelReleaseSeconds = 0.25;

    // playing: whether a run is under way (arrows and the wheel tilt only then).
    explicit KeyPath(std::function<bool()> playing);

    // A key going down or up (repeat: the keyboard's own repeat); backwards: Shift is held. area is the
    // game area's size in pixels.
    Command Key(GameKey key, bool down, bool repeat, bool backwards, KeyPointer& pointer, platform::Vec2 area);
    // Wheel notches, positive away from the player; now is the real time in seconds.
    void Wheel(int notches, KeyPointer& pointer, platform::Vec2 area, double now);
    // Before each frame: a tap pressed in the last frame is released, held arrows move the pointer by
    // deltaTime, and a wheel drag ends when the wheel has been still for a while.
    void BeforeFrame(KeyPointer& pointer, platform::Vec2 area, double now, float deltaTime);
    // A press of the keys is held or under way.
    bool Busy() const { return hold_ != Hold::None; }

private:
    enum class Hold { None, Tap, Arrows, Wheel };
    bool Press(KeyPointer& pointer, platform::Vec2 at, Hold hold);
    void Release(KeyPointer& pointer);
    void MoveBy(KeyPointer& pointer, platform::Vec2 area, float pixels);
    int ArrowDirection() const { return (upHeld_ ? 1 : 0) - (downHeld_ ? 1 : 0); }

    std::function<bool()> playing_;
    Hold hold_ = Hold::None;
    platform::Vec2 position_{0, 0};
    int framesHeld_ = 0;
    bool upHeld_ = false;
    bool downHeld_ = false;
    int direction_ = 0;  // of the current arrow or wheel drag: +1 up, -1 down
    double lastWheel_ = 0;
    float wheelPixels_ = 0;  // turned since the last frame
};
