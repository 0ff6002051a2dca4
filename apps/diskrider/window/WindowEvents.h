#pragma once

union SDL_Event;

namespace platform {
class Engine;
}

class WindowInput;

// How the window's own events reach the game: the pause hooks while the window is minimised, has lost
// the focus, the app is in the background or the player has paused (OnPause(true) once on the way in,
// OnPause(false) once on the way out), a press cancelled when the focus goes, and quitting when the
// window is closed.
class WindowEvents {
public:
    enum class Outcome {
        Handled,  // a window or app event, dealt with here
        Quit,     // the player closed the window
        Other,    // not a window event: pointer input and the rest
    };

    Outcome Handle(const SDL_Event& event, platform::Engine& engine, WindowInput& input);
    // The player's own pause (Escape, P), on top of the window's.
    void SetPlayerPaused(bool paused, platform::Engine& engine);
    // A signal from outside SDL that the game cannot be seen (a browser tab hidden), which must reach
    // the pause hooks at once: a hidden page gets no more frames to read queued events in.
    void SetInBackground(bool background, platform::Engine& engine);
    // A browser page loses the focus to its own controls and to other windows while still in view:
    // there only a hidden page pauses.
    void SetPauseWhenUnfocused(bool pause) { pauseWhenUnfocused_ = pause; }
    bool PlayerPaused() const { return playerPaused_; }
    bool Paused() const { return paused_; }
    // Nothing of the window can be seen: drawing can stop too.
    bool Hidden() const { return minimized_ || background_; }

private:
    void Update(platform::Engine& engine);

    bool minimized_ = false;
    bool unfocused_ = false;
    bool background_ = false;
    bool pauseWhenUnfocused_ = true;
    bool playerPaused_ = false;
    bool paused_ = false;
};
