/*
 * Keeps the listeners of button events and calls them when an event is dispatched. Adding and
 * removing edit the list by id, while Dispatch walks a copy and checks the live list before each
 * call, so listeners may edit the list or destroy the button meanwhile. Dispatch does not ask
 * whether the button is interactable; its caller decides that first.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <string>

#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

ButtonEvent::ListenerId ButtonEvent::Add(Listener listener, Handle<Object> owner) {
    // Entries whose owner is gone are dropped here; until the next Add, Count and Dispatch merely
    // skip them.
    std::erase_if(entries_, [](const Entry& entry) { return !entry.Live(); });
    // Ids only grow, so an old id held after removal cannot match a newer listener.
    const ListenerId id = nextId_++;
    entries_.push_back({id, std::move(listener), owner});
    return id;
}

void ButtonEvent::Remove(ListenerId id) {
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

std::size_t ButtonEvent::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.Live(); }));
}

bool Button::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && !IsBeingDestroyed() &&
           GroupsAllowInteraction(gameObject());
}

void Button::Dispatch(Handle<Button> button, ButtonEvent Button::*which, const PointerEvent& event,
                      const char* eventName) {
    Button* target = button.Get();
    if (!target) return;
    // Copied before any listener runs, because the error message still needs it once the button is
    // gone.
    const std::string path = target->gameObject().Path();
    EventLog::Emit(eventName, [&] {
        return Json{{"object", path}, {"time", event.time}, {"x", event.position.x}, {"y", event.position.y}};
    });
    // A snapshot: a listener added by a listener waits for the next event; one removed is not called.
    const std::vector<ButtonEvent::Entry> snapshot = (target->*which).entries_;
    for (const auto& entry : snapshot) {
        Button* live = button.Get();
        if (!live) return;
        const auto& current = (live->*which).entries_;
        const bool stillListening = std::any_of(
            current.begin(), current.end(), [&](const ButtonEvent::Entry& e) { return e.id == entry.id; });
        if (!stillListening || !entry.Live()) continue;
        try {
            entry.listener(event);
        } catch (const std::exception& error) {
            Log::Error("{} listener of the button '{}' failed: {}", eventName, path, error.what());
        }
    }
}

}  // namespace platform
