#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

// What a button hears about a press.
struct PointerEvent {
    double time = 0;      // real-time clock, seconds since start-up
    Vec2 position{0, 0};  // screen pixels, origin bottom-left, y up
};

// The listeners of one kind of button event, called in the order they were added.
class ButtonEvent {
public:
    using Listener = std::function<void(const PointerEvent&)>;
    using ListenerId = std::uint64_t;

    // With an owner, the listener ends when the owner is destroyed.
    ListenerId Add(Listener listener, Handle<Object> owner = {});
    void Remove(ListenerId id);
    void Clear() { entries_.clear(); }
    // Listeners still in force.
    std::size_t Count() const;

private:
    friend class Button;
    struct Entry {
        ListenerId id;
        Listener listener;
        Handle<Object> owner;
        bool Live() const { return owner.IsEmpty() || owner.IsAlive(); }
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

// A pressable interface element. The event system sends pointer-down when a press starts on it or on
// one of its children, pointer-up when that press ends, and a click when it ends over the button.
class Button : public Component {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Whether presses reach it now: its own flag, its canvas groups, active, enabled, not being destroyed.
    bool IsInteractable() const;
    // Held down with the pointer over it: the renderer draws the pressed look.
    bool IsPressed() const { return pressed_; }

    ButtonEvent& OnPointerDown() { return pointerDown_; }
    ButtonEvent& OnPointerUp() { return pointerUp_; }
    ButtonEvent& OnClick() { return click_; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("interactable", &Button::interactable_);
    }

private:
    friend class EventSystem;
    // Listeners may destroy the button, even at once; the handle is checked before each call.
    static void Dispatch(Handle<Button> button, ButtonEvent Button::*which, const PointerEvent& event,
                         const char* eventName);

    bool interactable_ = true;
    bool pressed_ = false;
    ButtonEvent pointerDown_;
    ButtonEvent pointerUp_;
    ButtonEvent click_;
};

}  // namespace platform
