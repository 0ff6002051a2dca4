/*
 * Turns the phases of the primary pointer into button events. A press looks up the button under
 * the pointer and keeps a handle to it in pressed_; the later phases work on that handle without
 * searching again, and an end or a cancel clears it. Listeners run inside these steps and may
 * destroy the button, so the handle is resolved anew after they have been called.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InterfaceTree.h"
#include "platform/ui/Layout.h"

namespace platform {
namespace {

// An enabled button takes presses even without a graphic. Whether it is interactable plays no
// part, so an inert button still covers what lies behind it.
bool TakesPresses(const GameObject& object) {
    if (object.IsBeingDestroyed()) return false;
    bool takes = false;
    object.VisitComponents<Graphic>([&](const Graphic& graphic) {
        takes = takes || (graphic.Enabled() && graphic.RaycastTarget());
    });
    object.VisitComponents<Button>([&](const Button& button) { takes = takes || button.Enabled(); });
    return takes;
}

Button* NearestButton(GameObject& hit) {
    for (GameObject* at = &hit; at; at = at->Parent()) {
        Button* found = nullptr;
        at->VisitComponents<Button>([&](Button& button) {
            // A disabled button is passed over and the search goes on upwards; one that is merely
            // not interactable ends it.
            if (!found && button.IsActiveAndEnabled()) found = &button;
        });
        if (found) return found;
    }
    return nullptr;
}

// The installed event systems, so game code can ask the current engine's one.
std::vector<EventSystem*>& Installed() {
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(&engine) {
    Installed().push_back(this);
    canvases_.reserve(16);
}

EventSystem* EventSystem::OfCurrentEngine() {
    const Engine* engine = CurrentEngine();
    for (EventSystem* system : Installed())
        if (engine && system->engine_ == engine) return system;
    return nullptr;
}

EventSystem::~EventSystem() {
    std::erase(Installed(), this);
    // The button may outlive this system, and no release would come to clear its pressed look.
    if (Button* button = pressed_.Get()) button->pressed_ = false;
}

void EventSystem::InterfaceEventsStep() {
    const PointerState& pointer = engine_->input().Primary();
    const PointerEvent event{engine_->Realtime(), pointer.position};
    switch (pointer.phase) {
        case PointerPhase::Began:
            Press(event);
            break;
        case PointerPhase::Ended:
            Release(event, true);
            break;
        case PointerPhase::Canceled:
            Release(event, false);
            break;
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            // Only the look changes while the pointer moves; pressed_ stays, so sliding off the
            // button and back shows it pressed again.
            if (Button* button = pressed_.Get()) button->pressed_ = IsOver(*button, pointer.position);
            break;
        case PointerPhase::None:
            break;
    }
}

void EventSystem::Press(const PointerEvent& event) {
    if (pressed_.Get()) Release(event, false);  // a press never ended; the input should not allow it
    latestPressWentToButton_ = false;
    Button* button = ButtonAt(event.position);
    // An inert button swallows the press: no button further up is tried, and the press counts as
    // not having gone to one.
    if (!button || !button->IsInteractable()) return;
    latestPressWentToButton_ = true;
    // Stored before the dispatch, so pointer-down listeners already see this button from
    // PressedButton.
    pressed_ = Handle<Button>(button);
    button->pressed_ = true;
    Button::Dispatch(pressed_, &Button::pointerDown_, event, "ui_pointer_down");
}

void EventSystem::Release(const PointerEvent& event, bool ended) {
    // The member is cleared before any listener runs, so pointer-up and click listeners find no
    // button held; the local copy carries the handle on.
    const Handle<Button> button = pressed_;
    pressed_.Reset();
    Button* target = button.Get();
    if (!target) return;  // destroyed while held
    target->pressed_ = false;
    // A button deactivated or disabled while held hears nothing more. One that only became inert
    // still gets its pointer-up, but no click.
    if (!target->IsActiveAndEnabled()) return;
    Button::Dispatch(button, &Button::pointerUp_, event, "ui_pointer_up");
    // The pointer-up listeners may have destroyed or disabled the button.
    target = button.Get();
    if (!ended || !target || !target->IsInteractable() || !IsOver(*target, event.position)) return;
    Button::Dispatch(button, &Button::click_, event, "ui_click");
}

// Tests the button's own rectangle only, so a child that sticks out can start a press but not
// finish a click, and elements lying on top do not matter.
bool EventSystem::IsOver(const Button& button, Vec2 screenPosition) const {
    const std::optional<Rect> rect = ReferenceRect(button.gameObject());
    if (!rect) return false;
    return rect->Contains(
        CanvasScaling::ForScreen(engine_->input().ScreenSize()).ToReference(screenPosition));
}

GameObject* EventSystem::Raycast(Vec2 screenPosition) const {
    const Vec2 point = CanvasScaling::ForScreen(engine_->input().ScreenSize()).ToReference(screenPosition);
    GameObject* topmost = nullptr;
    CanvasesInDrawOrder(*engine_, canvases_);
    for (Canvas* canvas : canvases_) {
        VisitInDrawOrder(*canvas, [&](GameObject& object, const ElementFrame& frame) {
            // The walk runs to the end and the last match wins.
            if (TakesPresses(object) && frame.CanvasRect().Contains(point) && GroupsBlockRaycasts(object))
                topmost = &object;  // drawn later, so on top
        });
    }
    return topmost;
}

Button* EventSystem::ButtonAt(Vec2 screenPosition) const {
    GameObject* hit = Raycast(screenPosition);
    return hit ? NearestButton(*hit) : nullptr;
}

}  // namespace platform
