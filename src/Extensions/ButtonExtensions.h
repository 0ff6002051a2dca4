#pragma once

#include <functional>

namespace platform {
class Button;
}

namespace Kelvra::Extensions {

// The gestures the game's buttons react through. Each registration lives as long as the button's
// scene object; there is no way to end it earlier.
class ButtonExtensions {
public:
    using Action = std::function<void()>;

    // Runs the action once for each click whose press lasted more than 0 and less than 1 second, and
    // only while the dialog holding the button is the current dialog.
    static void OnOneClick(platform::Button& button, Action action);
    // On every pointer-down, or pointer-up, delivered to the button.
    static void OnStartPointerDown(platform::Button& button, Action action);
    static void OnEndPointerDown(platform::Button& button, Action action);
    // Once per press held for 1 s, or for 0.01 s.
    static void OnLongPress(platform::Button& button, Action action);
    static void OnShortPress(platform::Button& button, Action action);
};

}  // namespace Kelvra::Extensions
