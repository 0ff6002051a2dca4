/*
 * Sorts each SDL event through three stages: window and app events first, then keys and the wheel,
 * then the pointer, so an event taken by one stage never reaches the next. The player's pause sits
 * across the last two and filters what they may pass on. Scripted keys join at HandleKey and share
 * Apply with real ones. The outcome tells the caller to quit or switch full screen, neither of
 * which is done here.
 */
#include "WindowControls.h"

#include <SDL2/SDL.h>

WindowControls::WindowControls(std::function<bool()> playing) : keys_(std::move(playing)) {}

void WindowControls::SetPlayerPaused(bool paused, platform::Engine& engine) {
    if (paused == events_.PlayerPaused()) return;
    if (paused) input_.Cancel(engine);  // a held press or drag ends with the pause
    events_.SetPlayerPaused(paused, engine);
}

WindowControls::Outcome WindowControls::Handle(const SDL_Event& event, platform::Engine& engine,
                                               const WindowGeometry& geometry, double now) {
    switch (events_.Handle(event, engine, input_)) {
        case WindowEvents::Outcome::Quit:
            return Outcome::Quit;
        case WindowEvents::Outcome::Handled:
            return Outcome::None;
        case WindowEvents::Outcome::Other:
            break;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEWHEEL: {
            // The event type is tested before the key fields are read, since SDL_Event is a union
            // and a wheel event has no key in it. Repeats are dropped because the Escape press
            // that began the pause, if still held, would otherwise end it again.
            if (PlayerPaused()) {
                // While paused only the pause keys and full screen work.
                if (event.type != SDL_KEYDOWN || event.key.repeat) return Outcome::None;
                SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE || key == SDLK_p) SetPlayerPaused(false, engine);
                return key == SDLK_F11 ? Outcome::ToggleFullScreen : Outcome::None;
            }
            return Apply(keys_.Handle(event, engine, input_, geometry.area, now), engine);
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            if (PlayerPaused()) {
                bool mouse = event.type == SDL_MOUSEBUTTONDOWN;
                // SDL can echo a touch as a mouse event marked SDL_TOUCH_MOUSEID. The finger event
                // itself ends the pause, so the echo is ignored.
                if (mouse &&
                    (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT))
                    return Outcome::None;
                SetPlayerPaused(false, engine);
                swallowing_ = true;
                return Outcome::None;
            }
            break;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            // Tested before the pause, so the release clears the flag even if a key has paused the
            // game again meanwhile. Example: a left press resumes and sets the flag, drags are
            // dropped, the release clears it, and the next press reaches the game.
            if (swallowing_) {
                bool mouse = event.type == SDL_MOUSEBUTTONUP;
                if (mouse &&
                    (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT))
                    return Outcome::None;
                swallowing_ = false;
                return Outcome::None;
            }
            if (PlayerPaused()) return Outcome::None;
            break;
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            if (PlayerPaused() || swallowing_) return Outcome::None;
            break;
        default:
            break;
    }
    input_.Handle(event, engine, geometry.windowSize, geometry.drawableSize, geometry.area);
    return Outcome::None;
}

WindowControls::Outcome WindowControls::Apply(KeyControls::Command command, platform::Engine& engine) {
    switch (command) {
        case KeyControls::Command::TogglePause:
            // Always true: both callers deal with keys themselves while the player's pause is on,
            // so a toggle arriving here can only start one.
            SetPlayerPaused(true, engine);
            return Outcome::None;
        case KeyControls::Command::ToggleFullScreen:
            return Outcome::ToggleFullScreen;
        case KeyControls::Command::None:
            return Outcome::None;
    }
    return Outcome::None;
}

WindowControls::Outcome WindowControls::HandleKey(GameKey key, bool down, platform::Engine& engine,
                                                  const platform::render::GameArea& area) {
    if (PlayerPaused()) {
        if (!down) return Outcome::None;
        if (key == GameKey::Escape || key == GameKey::P) SetPlayerPaused(false, engine);
        return key == GameKey::F11 ? Outcome::ToggleFullScreen : Outcome::None;
    }
    return Apply(keys_.HandleKey(key, down, engine, input_, area), engine);
}

void WindowControls::BeforeFrame(platform::Engine& engine, const platform::render::GameArea& area, double now,
                                 float deltaTime) {
    // Unlike the event handling, this stops for a minimised or unfocused window too, not just for
    // the player's own pause.
    if (Paused()) return;
    keys_.BeforeFrame(engine, input_, area, now, deltaTime);
}
