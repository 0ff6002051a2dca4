#pragma once

#include <functional>

#include "Game/KeyPath.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

union SDL_Event;

namespace platform {
class Engine;
}

class WindowInput;

// The window's keys and wheel on their way into the game's key path (Game/KeyPath.h), which a headless
// script's "key" command takes too: SDL's key codes become the game's keys, and the window's pointer
// is the finger they drive.
class KeyControls {
public:
    using Command = KeyPath::Command;

    static constexpr float kArrowDegreesPerSecond = KeyPath::kArrowDegreesPerSecond;
    static constexpr float kWheelDegreesPerNotch = KeyPath::kWheelDegreesPerNotch;
    static constexpr double kWheelReleaseSeconds = KeyPath::kWheelReleaseSeconds;

    // playing: whether a run is under way (arrows and the wheel do nothing before one).
    explicit KeyControls(std::function<bool()> playing);

    // A key or wheel event; now is the real time in seconds.
    Command Handle(const SDL_Event& event, platform::Engine& engine, WindowInput& input,
                   const platform::render::GameArea& area, double now);
    // A key by the game's name for it, as a script gives it.
    Command HandleKey(GameKey key, bool down, platform::Engine& engine, WindowInput& input,
                      const platform::render::GameArea& area);
    void BeforeFrame(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
                     double now, float deltaTime);

private:
    KeyPath path_;
};
