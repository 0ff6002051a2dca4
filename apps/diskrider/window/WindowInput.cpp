/*
 * Turns mouse, touch and key presses into one engine pointer. Held() admits a single press at a
 * time, and the flag of its source decides whose later moves and release count. Down settles
 * whether the press belongs to the consumer or to the engine, and Move, Up and Cancel follow that
 * choice through consumed_ until the press ends.
 */
#include "WindowInput.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using platform::Vec2;

Vec2 ToGamePixels(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize,
                  const platform::render::GameArea& area) {
    // A window size of zero falls back to a scale of 1 instead of dividing by zero.
    Vec2 scale{windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
               windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f};
    // With a 640 x 960 window, a 1280 x 1920 drawable and the area at (100, 0), point (320, 240)
    // becomes pixel (640, 480), which is 1440 from the bottom, so the result is (540, 1440).
    Vec2 pixel = windowPoint * scale;
    float fromBottom = drawableSize.y - pixel.y;
    return {pixel.x - static_cast<float>(area.x), fromBottom - static_cast<float>(area.y)};
}

void WindowInput::Down(platform::Engine& engine, Vec2 position) {
    // An unset down callback leaves the press to the engine; calling an empty std::function would
    // throw.
    consumed_ = consumer_.down && consumer_.down(position);
    if (!consumed_) engine.input().PushDown(position);
}

void WindowInput::Move(platform::Engine& engine, Vec2 position) {
    // The consumer has no move callback, so moves of a press it took are dropped.
    if (!consumed_) engine.input().PushMove(position);
}

void WindowInput::Up(platform::Engine& engine, Vec2 position) {
    if (consumed_) {
        if (consumer_.up) consumer_.up(position);
        consumed_ = false;
        return;
    }
    engine.input().PushUp(position);
}

void WindowInput::Cancel(platform::Engine& engine) {
    if (!Held()) return;
    // With the flags cleared, the button's real release later fails its check and does not end the
    // press a second time.
    mouseDown_ = fingerDown_ = keyDown_ = false;
    if (!consumed_) engine.input().PushCancel();
    consumed_ = false;
}

bool WindowInput::KeyPress(platform::Engine& engine, Vec2 position) {
    if (Held()) return false;
    keyDown_ = true;
    Down(engine, position);
    return true;
}

void WindowInput::KeyMove(platform::Engine& engine, Vec2 position) {
    // Without this check a key could drag a press that the mouse or a finger holds.
    if (keyDown_) Move(engine, position);
}

void WindowInput::KeyRelease(platform::Engine& engine, Vec2 position) {
    if (!keyDown_) return;
    keyDown_ = false;
    Up(engine, position);
}

void WindowInput::Handle(const SDL_Event& event, platform::Engine& engine, Vec2 windowSize, Vec2 drawableSize,
                         const platform::render::GameArea& area) {
    auto fromWindow = [&](float x, float y) { return ToGamePixels({x, y}, windowSize, drawableSize, area); };
    // Touch positions are fractions of the window.
    auto fromTouch = [&](float x, float y) { return fromWindow(x * windowSize.x, y * windowSize.y); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (Held()) break;
            mouseDown_ = true;
            Down(engine, fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            Move(engine, fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            Up(engine, fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN:
            // A second finger is ignored while the first is down, and its motion and release fail
            // the id check below.
            if (Held()) break;
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            Down(engine, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) break;
            Move(engine, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            Up(engine, fromTouch(event.tfinger.x, event.tfinger.y));
            break;
        default:
            break;
    }
}
