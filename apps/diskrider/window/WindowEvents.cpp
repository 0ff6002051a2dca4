/*
 * Keeps one flag for each reason to pause and folds them into a single state, telling the engine
 * only when that state changes. Events and the two setters change a flag and then call Update,
 * which alone writes paused_.
 */
#include "WindowEvents.h"

#include <SDL2/SDL.h>

#include "WindowInput.h"
#include "platform/core/Engine.h"

WindowEvents::Outcome WindowEvents::Handle(const SDL_Event& event, platform::Engine& engine,
                                           WindowInput& input) {
    switch (event.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Outcome::Quit;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    // Runs before Update, so the press is cancelled before this event can pause
                    // the engine, and also when losing focus does not pause at all.
                    input.Cancel(engine);  // no button stays held while the player is elsewhere
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            return Outcome::Other;
    }
    Update(engine);
    return Outcome::Handled;
}

void WindowEvents::SetPlayerPaused(bool paused, platform::Engine& engine) {
    playerPaused_ = paused;
    Update(engine);
}

void WindowEvents::SetInBackground(bool background, platform::Engine& engine) {
    background_ = background;
    Update(engine);
}

void WindowEvents::Update(platform::Engine& engine) {
    // Reasons overlap, so ending one resumes nothing while another holds. Example: minimising and
    // then losing focus pauses once; restoring clears minimized_ but unfocused_ keeps the pause
    // until focus returns.
    bool paused = minimized_ || (unfocused_ && pauseWhenUnfocused_) || background_ || playerPaused_;
    if (paused == paused_) return;
    paused_ = paused;
    engine.SetPaused(paused);
}
