#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace platform {

class Canvas;

// Turns the primary pointer into button events, once per frame before any OnFrame. A press goes to
// the button of the topmost element under the pointer (the element itself or its nearest button
// ancestor); its release sends pointer-up to that same button wherever it happens, then a click when
// the press ended (not canceled) over the button's rectangle.
class EventSystem : public EngineModule {
public:
    // Install with engine.AddModule(eventSystem); it leaves the engine when destroyed.
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    void InterfaceEventsStep() override;

    // The topmost element that takes presses at a screen position; nullptr over nothing.
    GameObject* Raycast(Vec2 screenPosition) const;
    // The button a press at a screen position goes to, interactable or not; nullptr when none.
    Button* ButtonAt(Vec2 screenPosition) const;
    // The button held down now; empty when none.
    Handle<Button> PressedButton() const { return pressed_; }
    // Whether the pointer-down of the latest press went to a button; it holds from that press until
    // the next one begins, so the frame of the release still sees it.
    bool LatestPressWentToButton() const { return latestPressWentToButton_; }

    // The event system of the current engine; nullptr when none is installed.
    static EventSystem* OfCurrentEngine();

private:
    void Press(const PointerEvent& event);
    void Release(const PointerEvent& event, bool ended);
    bool IsOver(const Button& button, Vec2 screenPosition) const;

    Engine* engine_;
    Handle<Button> pressed_;
    bool latestPressWentToButton_ = false;
    mutable std::vector<Canvas*> canvases_;  // kept between raycasts, so a touch does not allocate
};

}  // namespace platform
