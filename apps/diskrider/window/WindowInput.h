#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

union SDL_Event;

namespace platform {
class Engine;
}

// Window points (origin top-left, y down) to pixels of the game area (origin bottom-left, y up),
// through the high-DPI scale of the drawable and the letterbox offset.
platform::Vec2 ToGamePixels(platform::Vec2 windowPoint, platform::Vec2 windowSize,
                            platform::Vec2 drawableSize, const platform::render::GameArea& area);

// Feeds SDL mouse and touch events into the engine's pointer: the first finger, or the left mouse
// button standing in for it. A consumer (the advert overlay) may take presses first.
class WindowInput {
public:
    struct Consumer {
        std::function<bool(platform::Vec2)> down;
        std::function<bool(platform::Vec2)> up;
    };

    void SetConsumer(Consumer consumer) { consumer_ = std::move(consumer); }
    // Sizes are those of the window (points) and its drawable (pixels).
    void Handle(const SDL_Event& event, platform::Engine& engine, platform::Vec2 windowSize,
                platform::Vec2 drawableSize, const platform::render::GameArea& area);
    // Focus lost mid-press: the press is cancelled so no button stays held.
    void Cancel(platform::Engine& engine);

    // A press made by the keyboard or the mouse wheel, through the same pointer a finger drives: false
    // when another press is held.
    bool KeyPress(platform::Engine& engine, platform::Vec2 position);
    void KeyMove(platform::Engine& engine, platform::Vec2 position);
    void KeyRelease(platform::Engine& engine, platform::Vec2 position);
    bool Held() const { return mouseDown_ || fingerDown_ || keyDown_; }
    bool KeyHeld() const { return keyDown_; }

private:
    void Down(platform::Engine& engine, platform::Vec2 position);
    void Move(platform::Engine& engine, platform::Vec2 position);
    void Up(platform::Engine& engine, platform::Vec2 position);

    Consumer consumer_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    bool keyDown_ = false;
    std::int64_t finger_ = 0;
    bool consumed_ = false;  // the current press belongs to the consumer
};
