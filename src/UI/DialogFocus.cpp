/*
 * Tracks which button of the current dialog has the keyboard focus and moves it in steps. One
 * shared state holds the dialog last seen and its focused button. Dialog changes are noticed on
 * demand: Focused passes the current dialog to Follow, and Move and FocusedRect both start with
 * Focused. The button list is gathered and sorted anew for each use, so buttons that appear or
 * stop taking presses are picked up without any notice.
 */
#include "UI/DialogFocus.h"

#include <algorithm>
#include <cmath>

#include "Manager/DialogManager.h"
#include "UI/ButtonCollectBase.h"
#include "UI/ButtonVideoCollectBase.h"
#include "platform/core/Diagnostics.h"
#include "platform/ui/Layout.h"

namespace Kelvra::UI {

namespace {

// An empty focused handle is a valid state and means that nothing has the focus.
struct FocusState {
    platform::Handle<platform::GameObject> dialog;
    platform::Handle<platform::Button> focused;
};

FocusState& State() {
    static FocusState state;
    return state;
}

platform::GameObject* CurrentDialog() {
    auto* dialogs = Manager::DialogManager::Instance();
    return dialogs ? dialogs->GetCurrentDialog() : nullptr;
}

struct Placed {
    platform::Button* button;
    platform::Rect rect;
};

// Rows from the top (y grows upwards), a button joining a row when its centre lies within half the
// row's first button's height; then left to right inside each row.
void SortInReadingOrder(std::vector<Placed>& placed) {
    // The row grouping below needs this order from the top, because it only looks at neighbours
    // that follow the row's first button.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.Centre().y > b.rect.Centre().y; });
    for (std::size_t start = 0; start < placed.size();) {
        // Distances are measured from the row's first button, not the previous one, so a staircase
        // does not merge into one row. With heights of 40 and centres at 300, 285 and 270, the
        // second joins (15 is within 20) and the third starts a new row (30 is not).
        const platform::Rect& first = placed[start].rect;
        std::size_t end = start + 1;
        while (end < placed.size() &&
               std::abs(placed[end].rect.Centre().y - first.Centre().y) <= first.Size().y * 0.5f)
            ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.rect.Centre().x < b.rect.Centre().x; });
        start = end;
    }
}

void Announce(const platform::Button* button) {
    platform::EventLog::Emit("focus_moved", [&] {
        return platform::Json{{"object", button ? platform::Json(button->gameObject().Path()) : platform::Json(nullptr)}};
    });
}

}  // namespace

std::vector<platform::Button*> DialogFocus::Buttons() {
    std::vector<platform::Button*> ordered;
    platform::GameObject* dialog = CurrentDialog();
    if (!dialog) return ordered;
    std::vector<Placed> placed;
    for (platform::Button* button : dialog->GetComponentsInChildren<platform::Button>()) {
        if (!button->IsInteractable()) continue;
        // A button without a reference rectangle has no place in the order and is left out.
        if (std::optional<platform::Rect> rect = platform::ReferenceRect(button->gameObject()))
            placed.push_back({button, *rect});
    }
    SortInReadingOrder(placed);
    for (const Placed& entry : placed) ordered.push_back(entry.button);
    return ordered;
}

platform::Button* DialogFocus::FirstFocus(const std::vector<platform::Button*>& buttons) {
    for (platform::Button* button : buttons) {
        const platform::GameObject& object = button->gameObject();
        const auto* collect = object.GetComponent<ButtonCollectBase>();
        // A video collect button is also a ButtonCollectBase, so the first test alone would accept
        // it; the cast rules it out.
        if (collect && !dynamic_cast<const ButtonVideoCollectBase*>(collect)) return button;
    }
    return nullptr;
}

void DialogFocus::Follow(platform::GameObject* dialog) {
    FocusState& state = State();
    // Returning early for the same dialog keeps the focus where the player moved it.
    if (state.dialog.Get() == dialog) return;
    state.dialog = platform::Handle<platform::GameObject>(dialog);
    // Buttons looks up the current dialog itself, so the argument must be that same dialog, as it
    // is in Focused.
    state.focused = platform::Handle<platform::Button>(dialog ? FirstFocus(Buttons()) : nullptr);
    if (dialog) Announce(state.focused.Get());
}

platform::Button* DialogFocus::Focused() {
    Follow(CurrentDialog());
    FocusState& state = State();
    platform::Button* focused = state.focused.Get();
    if (focused && !focused->IsInteractable()) {
        // The focused button went away under the focus (a paid upgrade became a video one).
        state.focused = platform::Handle<platform::Button>(FirstFocus(Buttons()));
        focused = state.focused.Get();
    }
    return focused;
}

bool DialogFocus::Move(int step) {
    // Asked first so that a newly opened dialog has its starting focus before the step is applied.
    platform::Button* focused = Focused();
    const std::vector<platform::Button*> buttons = Buttons();
    if (buttons.empty()) return false;
    // The stops of the cycle: the buttons, and "nothing" where the dialog starts with nothing focused.
    const bool nothingIsAStop = FirstFocus(buttons) == nullptr;
    const int stops = static_cast<int>(buttons.size()) + (nothingIsAStop ? 1 : 0);
    const auto at = std::find(buttons.begin(), buttons.end(), focused);
    int index = at == buttons.end() ? static_cast<int>(buttons.size()) : static_cast<int>(at - buttons.begin());
    // Without a "nothing" stop the start lies just outside the list: forward goes from -1 to 0,
    // the first button, and back goes from 0 to -1, which wraps to the last.
    if (at == buttons.end() && !nothingIsAStop) index = step > 0 ? -1 : 0;
    // The remainder of a negative number is negative in C++, hence the added stops. With three
    // stops, -1 becomes 2.
    index = ((index + step) % stops + stops) % stops;
    platform::Button* next = index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)] : nullptr;
    State().focused = platform::Handle<platform::Button>(next);
    Announce(next);
    return true;
}

std::optional<platform::Rect> DialogFocus::FocusedRect(platform::Vec2 screenSize) {
    platform::Button* focused = Focused();
    if (!focused) return std::nullopt;
    return platform::ScreenRect(focused->gameObject(), screenSize);
}

void DialogFocus::Reset() {
    // With the remembered dialog cleared, the next Focused call treats an open dialog as new and
    // picks its first focus again.
    State() = FocusState{};
}

}  // namespace Kelvra::UI
