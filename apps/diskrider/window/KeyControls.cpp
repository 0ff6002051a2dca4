/*
 * Turns keys and wheel notches into one simulated pointer press that goes through WindowInput.
 * Handle starts the press at the centre of the play area and records which kind of hold owns it;
 * BeforeFrame moves or releases it in the frames that follow. There is one hold at a time, so a
 * tap, an arrow drag and a wheel drag exclude one another.
 */
#include "KeyControls.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "WindowInput.h"

namespace {
constexpr float kPixelsPerDegree = 2;
}

KeyControls::KeyControls(std::function<bool()> playing) : playing_(std::move(playing)) {}

bool KeyControls::Press(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
                        Hold hold) {
    platform::Vec2 centre{area.width * 0.5f, area.height * 0.5f};
    // The state changes only once the press is accepted; a refused one leaves the current hold as
    // it was.
    if (!input.KeyPress(engine, centre)) return false;
    hold_ = hold;
    position_ = centre;
    framesHeld_ = 0;
    return true;
}

void KeyControls::Release(platform::Engine& engine, WindowInput& input) {
    // Let go where the drag last stood. The arrow flags stay, since they mirror the keyboard and
    // not the press.
    input.KeyRelease(engine, position_);
    hold_ = Hold::None;
    direction_ = 0;
    wheelPixels_ = 0;
}

void KeyControls::MoveBy(platform::Engine& engine, WindowInput& input, const platform::render::GameArea& area,
                         float pixels) {
    // The pointer stops at the edges: in an area 1920 high a drag from the centre has 960 pixels,
    // or 480 degrees, each way.
    position_.y = std::clamp(position_.y + pixels, 0.0f, static_cast<float>(area.height));
    input.KeyMove(engine, position_);
}

KeyControls::Command KeyControls::Handle(const SDL_Event& event, platform::Engine& engine, WindowInput& input,
                                         const platform::render::GameArea& area, double now) {
    if (event.type == SDL_MOUSEWHEEL) {
        // SDL negates the counts of a flipped wheel, so negating again gives the usual sign.
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0 || !playing_()) return Command::None;
        int direction = notches > 0 ? 1 : -1;
        // Turning the other way starts a new drag, from the angle the arms have now.
        if (hold_ == Hold::Wheel && direction != direction_) Release(engine, input);
        if (hold_ == Hold::None && !Press(engine, input, area, Hold::Wheel)) return Command::None;
        // A tap or an arrow drag in progress keeps the pointer, and the wheel is ignored
        // meanwhile.
        if (hold_ != Hold::Wheel) return Command::None;
        direction_ = direction;
        lastWheel_ = now;
        // Moved before the frame, never with the press: the press must land where the drag starts.
        wheelPixels_ += static_cast<float>(notches) * kWheelDegreesPerNotch * kPixelsPerDegree;
        return Command::None;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return Command::None;
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_UP || key == SDLK_DOWN) {
        bool& held = key == SDLK_UP ? upHeld_ : downHeld_;
        if (held == down) return Command::None;  // the keyboard's repeats
        held = down;
        // Both arrows together give 0, which ends the drag; letting one go then starts a new drag
        // the other way or the same way, from the centre.
        int direction = ArrowDirection();
        if (hold_ == Hold::Arrows && direction != direction_) Release(engine, input);
        if (direction != 0 && hold_ == Hold::None && playing_() && Press(engine, input, area, Hold::Arrows))
            direction_ = direction;
        return Command::None;
    }
    // The arrows are handled above because they need their key-up; these keys act on the first
    // key-down alone, and BeforeFrame releases the tap.
    if (!down || event.key.repeat) return Command::None;
    switch (key) {
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Press(engine, input, area, Hold::Tap);
            return Command::None;
        case SDLK_ESCAPE:
        case SDLK_p:
            return Command::TogglePause;
        case SDLK_F11:
            return Command::ToggleFullScreen;
        default:
            return Command::None;
    }
}

void KeyControls::BeforeFrame(platform::Engine& engine, WindowInput& input,
                              const platform::render::GameArea& area, double now, float deltaTime) {
    if (hold_ == Hold::None) return;
    // The press is already gone, so it is forgotten here without a release.
    if (!input.KeyHeld()) {  // cancelled: the window lost the focus
        hold_ = Hold::None;
        direction_ = 0;
        return;
    }
    switch (hold_) {
        case Hold::Tap:
            // Held over one frame, then let go: a press and a release in two frames, as a quick tap.
            if (framesHeld_ >= 1) Release(engine, input);
            break;
        // At 60 frames per second an arrow moves the pointer 120 * 2 / 60 = 4 pixels a frame,
        // which is 2 degrees.
        case Hold::Arrows:
            // Not in the frame of the press, which fixes where the drag starts.
            if (framesHeld_ >= 1)
                MoveBy(
                    engine, input, area,
                    static_cast<float>(direction_) * kArrowDegreesPerSecond * kPixelsPerDegree * deltaTime);
            break;
        case Hold::Wheel:
            if (framesHeld_ >= 1 && wheelPixels_ != 0) {
                MoveBy(engine, input, area, wheelPixels_);
                wheelPixels_ = 0;
            }
            // Checked after the move, so notches still waiting are applied before the drag ends.
            if (now - lastWheel_ >= kWheelReleaseSeconds) Release(engine, input);
            break;
        case Hold::None:
            break;
    }
    ++framesHeld_;
}
