#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

union SDL_Event;

namespace platform {
class Engine;
}

class WindowInput;

// The keyboard and the mouse wheel as a player's finger: Space or Enter taps the centre of the play
// area; during a run the Up and Down arrows and the wheel drag the pointer up or down from there, which
// tilts the arms exactly as a drag does. Escape, P and F11 are commands for the window.
class KeyControls {
public:
    enum class Command { None, TogglePause, ToggleFullScreen };

    // Degrees per second an arrow key turns the arms, and degrees a wheel notch turns them; a drag
    // turns them one degree for every two pixels.
    static constexpr float kArrowDegreesPerSecond = 120;
    static constexpr float kWheelDegreesPerNotch = 8;
    static constexpr double kWheelReleaseSeconds = 0.25;

    // playing: whether a run is under way (arrows and the wheel do nothing before one).
    explicit KeyControls(std::function<bool()> playing);

    // A key or wheel event; now is the real time in seconds.
    Command Handle(const SDL_Event& event, platform::Engine& engine, WindowInput& input,
                   const platform::render::GameArea& area, double now);
    // Before each frame: a tap pressed in the last frame is released, held arrows move the pointer by
    // deltaTime, and a wheel drag ends when the wheel has been still for a while.
    void BeforeFrame(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
                     double now, float deltaTime);

private:
    enum class Hold { None, Tap, Arrows, Wheel };
    // Starts a press at the centre of the area; false when another press is held.
    bool Press(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
               Hold hold);
    void Release(platform::Engine& engine, WindowInput& input);
    void MoveBy(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
                float pixels);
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
