#pragma once

#include <functional>

#include "KeyControls.h"
#include "WindowEvents.h"
#include "WindowInput.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

union SDL_Event;

namespace platform {
class Engine;
}

// Sizes the window's events are read against.
struct WindowGeometry {
    platform::Vec2 windowSize;    // points
    platform::Vec2 drawableSize;  // pixels
    platform::render::GameArea area;
};

// Every event of the window on its way into the game: window and app events (pause, quit), pointer
// input, keys and the wheel, and the player's pause, which Escape, P or a click ends (that click
// reaches nothing else).
class WindowControls {
public:
    enum class Outcome { None, Quit, ToggleFullScreen };

    explicit WindowControls(std::function<bool()> playing);

    Outcome Handle(const SDL_Event& event, platform::Engine& engine, const WindowGeometry& geometry,
                   double now);
    // A key by the game's name for it (a script's "key" command), on the same path as a pressed key.
    Outcome HandleKey(GameKey key, bool down, platform::Engine& engine, const platform::render::GameArea& area);
    void BeforeFrame(platform::Engine& engine, const platform::render::GameArea& area, double now,
                     float deltaTime);

    // Game frames stop while paused, for whatever reason.
    bool Paused() const { return events_.Paused(); }
    bool PlayerPaused() const { return events_.PlayerPaused(); }
    bool Hidden() const { return events_.Hidden(); }
    WindowInput& input() { return input_; }

private:
    void SetPlayerPaused(bool paused, platform::Engine& engine);
    Outcome Apply(KeyControls::Command command, platform::Engine& engine);

    WindowEvents events_;
    WindowInput input_;
    KeyControls keys_;
    bool swallowing_ = false;  // the press that ended a pause, until its release
};
