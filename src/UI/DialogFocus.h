#pragma once

#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"

namespace Kelvra::UI {

// Keyboard focus on the current dialog's buttons. The buttons that take presses are visited in reading
// order (rows from the top, left to right in a row). A dialog that pays out starts on its plain collect,
// so a key never starts an advert unasked; a dialog without one starts with nothing focused, and
// "nothing" stays a stop of the cycle there (the play area, where a tap starts a run).
class DialogFocus {
public:
    // The current dialog's buttons in reading order; empty without a dialog.
    static std::vector<platform::Button*> Buttons();
    // The focused button, or nullptr; a newly current dialog gets its first focus here.
    static platform::Button* Focused();
    // Moves the focus one step forward (+1) or back (-1); false when there is no dialog with buttons.
    static bool Move(int step);
    // The focused button's rectangle in pixels of a screen of that size.
    static std::optional<platform::Rect> FocusedRect(platform::Vec2 screenSize);
    // Forgets the focus (tests).
    static void Reset();

private:
    static void Follow(platform::GameObject* dialog);
    static platform::Button* FirstFocus(const std::vector<platform::Button*>& buttons);
};

}  // namespace Kelvra::UI
