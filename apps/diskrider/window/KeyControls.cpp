/*
 * Turns SDL events and scripted keys into calls on one KeyPath, which carries the state from call
 * to call. Each entry point wraps the engine and the window input in a WindowKeyPointer, so the
 * key path moves the window's pointer through the KeyPointer interface alone. Key commands come
 * back to the caller, which has to act on them; wheel events and unmapped keys answer None.
 */
#include "KeyControls.h"

#include <SDL2/SDL.h>

#include <optional>

#include "WindowInput.h"

namespace {

// The window's pointer as the finger of the key path.
class WindowKeyPointer final : public KeyPointer {
public:
    // Holds only references, so it is made afresh for each call and must not be kept beyond it.
    WindowKeyPointer(platform::Engine& engine, WindowInput& input) : engine_(engine), input_(input) {}
    bool Press(platform::Vec2 position) override { return input_.KeyPress(engine_, position); }
    void Move(platform::Vec2 position) override { input_.KeyMove(engine_, position); }
    void Release(platform::Vec2 position) override { input_.KeyRelease(engine_, position); }
    bool Held() const override { return input_.KeyHeld(); }

private:
    platform::Engine& engine_;
    WindowInput& input_;
};

platform::Vec2 SizeOf(const platform::render::GameArea& area) {
    return {static_cast<float>(area.width), static_cast<float>(area.height)};
}

// Keycodes follow the keyboard layout, so P is the key that types p, wherever it sits. Both Enter
// keys become Return, and a key without a game meaning gives nothing.
std::optional<GameKey> GameKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return GameKey::Return;
        case SDLK_SPACE:
            return GameKey::Space;
        case SDLK_TAB:
            return GameKey::Tab;
        case SDLK_UP:
            return GameKey::Up;
        case SDLK_DOWN:
            return GameKey::Down;
        case SDLK_LEFT:
            return GameKey::Left;
        case SDLK_RIGHT:
            return GameKey::Right;
        case SDLK_ESCAPE:
            return GameKey::Escape;
        case SDLK_p:
            return GameKey::P;
        case SDLK_F11:
            return GameKey::F11;
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyControls::KeyControls(std::function<bool()> playing) : path_(std::move(playing)) {}

KeyControls::Command KeyControls::Handle(const SDL_Event& event, platform::Engine& engine, WindowInput& input,
                                         const platform::render::GameArea& area, double now) {
    WindowKeyPointer pointer(engine, input);
    if (event.type == SDL_MOUSEWHEEL) {
        // SDL reverses the sign under natural scrolling, so a flipped -2 is turned back into 2 and
        // the wheel acts the same under either setting.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        path_.Wheel(notches, pointer, SizeOf(area), now);
        return Command::None;
    }
    // The event is a union: its key member may be read only once the type is known to be a key
    // event.
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return Command::None;
    const std::optional<GameKey> key = GameKeyOf(event.key.keysym.sym);
    if (!key) return Command::None;
    // The repeat flag lets the key path tell a held key's automatic repeats from a fresh press.
    return path_.Key(*key, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                     (event.key.keysym.mod & KMOD_SHIFT) != 0, pointer, SizeOf(area));
}

KeyControls::Command KeyControls::HandleKey(GameKey key, bool down, platform::Engine& engine, WindowInput& input,
                                            const platform::render::GameArea& area) {
    WindowKeyPointer pointer(engine, input);
    // A scripted key is never a repeat and never has Shift held.
    return path_.Key(key, down, false, false, pointer, SizeOf(area));
}

void KeyControls::BeforeFrame(platform::Engine& engine, WindowInput& input,
                              const platform::render::GameArea& area, double now, float deltaTime) {
    WindowKeyPointer pointer(engine, input);
    path_.BeforeFrame(pointer, SizeOf(area), now, deltaTime);
}
