#include "Game/KeyPath.h"

#include <algorithm>
#include <array>
#include <utility>

#include "UI/DialogFocus.h"
#include "platform/ui/Layout.h"

namespace {

constexpr float kPixelsPerDegree = 2;

constexpr std::array<std::pair<GameKey, std::string_view>, 10> kNames{{
    {GameKey::Return, "Return"},
    {GameKey::Space, "space"},
    {GameKey::Tab, "Tab"},
    {GameKey::Up, "Up"},
    {GameKey::Down, "Down"},
    {GameKey::Left, "Left"},
    {GameKey::Right, "Right"},
    {GameKey::Escape, "Escape"},
    {GameKey::P, "P"},
    {GameKey::F11, "F11"},
}};

// Where a press of the focused button lands: its centre, in pixels of the game area.
std::optional<platform::Vec2> FocusedCentre(platform::Vec2 area) {
    const std::optional<platform::Rect> rect = Kelvra::UI::DialogFocus::FocusedRect(area);
    if (!rect) return std::nullopt;
    return rect->Centre();
}

}  // namespace

std::optional<GameKey> GameKeyNamed(std::string_view name) {
    for (const auto& [key, keyName] : kNames)
        if (keyName == name) return key;
    return std::nullopt;
}

std::string_view NameOf(GameKey key) {
    for (const auto& [each, name] : kNames)
        if (each == key) return name;
    return {};
}

KeyPath::KeyPath(std::function<bool()> playing) : playing_(std::move(playing)) {}

bool KeyPath::Press(KeyPointer& pointer, platform::Vec2 at, Hold hold) {
    if (!pointer.Press(at)) return false;
    hold_ = hold;
    position_ = at;
    framesHeld_ = 0;
    return true;
}

void KeyPath::Release(KeyPointer& pointer) {
    pointer.Release(position_);
    hold_ = Hold::None;
    direction_ = 0;
    wheelPixels_ = 0;
}

void KeyPath::MoveBy(KeyPointer& pointer, platform::Vec2 area, float pixels) {
    position_.y = std::clamp(position_.y + pixels, 0.0f, area.y);
    pointer.Move(position_);
}

void KeyPath::Wheel(int notches, KeyPointer& pointer, platform::Vec2 area, double now) {
    if (notches == 0 || !playing_()) return;
    const int direction = notches > 0 ? 1 : -1;
    // Turning the other way starts a new drag, from the angle the arms have now.
    if (hold_ == Hold::Wheel && direction != direction_) Release(pointer);
    if (hold_ == Hold::None && !Press(pointer, area * 0.5f, Hold::Wheel)) return;
    if (hold_ != Hold::Wheel) return;
    direction_ = direction;
    lastWheel_ = now;
    // Moved before the frame, never with the press: the press must land where the drag starts.
    wheelPixels_ += static_cast<float>(notches) * kWheelDegreesPerNotch * kPixelsPerDegree;
}

KeyPath::Command KeyPath::Key(GameKey key, bool down, bool repeat, bool backwards, KeyPointer& pointer,
                              platform::Vec2 area) {
    Kelvra::UI::DialogFocus::Focused();  // a dialog that became current since the last key takes its first focus
    const bool onDialog = !Kelvra::UI::DialogFocus::Buttons().empty();
    if ((key == GameKey::Up || key == GameKey::Down) && !onDialog) {
        bool& held = key == GameKey::Up ? upHeld_ : downHeld_;
        if (held == down) return Command::None;  // the keyboard's repeats
        held = down;
        const int direction = ArrowDirection();
        if (hold_ == Hold::Arrows && direction != direction_) Release(pointer);
        if (direction != 0 && hold_ == Hold::None && playing_() && Press(pointer, area * 0.5f, Hold::Arrows))
            direction_ = direction;
        return Command::None;
    }
    if (key == GameKey::Up || key == GameKey::Down) (key == GameKey::Up ? upHeld_ : downHeld_) = down;
    if (!down) return Command::None;
    switch (key) {
        case GameKey::Tab:
        case GameKey::Up:
        case GameKey::Down:
        case GameKey::Left:
        case GameKey::Right: {
            // Repeats walk on, as a held Tab does in any form.
            const bool back = key == GameKey::Up || key == GameKey::Left || (key == GameKey::Tab && backwards);
            Kelvra::UI::DialogFocus::Move(back ? -1 : 1);
            return Command::None;
        }
        case GameKey::Space:
        case GameKey::Return:
            if (repeat) return Command::None;
            if (std::optional<platform::Vec2> centre = FocusedCentre(area)) {
                Press(pointer, *centre, Hold::Tap);
            } else {
                Press(pointer, area * 0.5f, Hold::Tap);
            }
            return Command::None;
        case GameKey::Escape:
        case GameKey::P:
            return repeat ? Command::None : Command::TogglePause;
        case GameKey::F11:
            return repeat ? Command::None : Command::ToggleFullScreen;
    }
    return Command::None;
}

void KeyPath::BeforeFrame(KeyPointer& pointer, platform::Vec2 area, double now, float deltaTime) {
    if (hold_ == Hold::None) return;
    if (!pointer.Held()) {  // cancelled: the window lost the focus
        hold_ = Hold::None;
        direction_ = 0;
        return;
    }
    switch (hold_) {
        case Hold::Tap:
            // Held over one frame, then let go: a press and a release in two frames, as a quick tap.
            if (framesHeld_ >= 1) Release(pointer);
            break;
        case Hold::Arrows:
            // Not in the frame of the press, which fixes where the drag starts.
            if (framesHeld_ >= 1)
                MoveBy(pointer, area,
                       static_cast<float>(direction_) * kArrowDegreesPerSecond * kPixelsPerDegree * deltaTime);
            break;
        case Hold::Wheel:
            if (framesHeld_ >= 1 && wheelPixels_ != 0) {
                MoveBy(pointer, area, wheelPixels_);
                wheelPixels_ = 0;
            }
            if (now - lastWheel_ >= kWheelReleaseSeconds) Release(pointer);
            break;
        case Hold::None:
            break;
    }
    ++framesHeld_;
}
