/*
 * Connects game actions to a button's pointer events, either directly, through a timed trigger
 * component on the button's object, or by judging clicks. For a one-click, three handlers share
 * one record and feed its gesture; whichever event completes a pair gets a duration and passes it
 * to Judge, which drops the click or runs the action. The handlers own that record jointly, so it
 * lasts until the last of them is released.
 */
#include "Extensions/ButtonExtensions.h"

#include <memory>
#include <string>
#include <utility>

#include "Extensions/ObservableLongPointerDownTrigger.h"
#include "Extensions/ObservableShortPointerDownTrigger.h"
#include "Extensions/OneClickGesture.h"
#include "Manager/DialogManager.h"
#include "UI/ButtonBase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace Kelvra::Extensions {
namespace {

// One registration of the one-click gesture: its pairing state, the action and its button.
struct OneClick {
    OneClickGesture gesture;
    ButtonExtensions::Action action;
    // Resolved again for each judged click, since the button can be gone by then.
    platform::Handle<platform::Button> button;
};

// The game button component on the button's object by its registered name, for the event log.
std::string ButtonTypeName(const platform::GameObject& object) {
    // The first component with a registered type gives the name; unregistered ones are passed
    // over.
    for (const UI::ButtonBase* base : object.GetComponents<UI::ButtonBase>())
        if (const platform::ComponentType* type = platform::ComponentRegistry::Instance().TypeOf(*base))
            return type->name;
    return "Button";
}

void DropClick(const platform::GameObject& object, const char* reason) {
    platform::EventLog::Emit("click_dropped", [&] {
        return platform::Json{{"object", object.Path()}, {"reason", reason}};
    });
}

// An object without a parent is its own root. Judge identifies a button's dialog by this root,
// however deep the button sits.
platform::GameObject& TopLevelAncestor(platform::GameObject& object) {
    platform::GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    return *root;
}

void Judge(OneClick& click, double duration) {
    platform::Button* button = click.button.Get();
    if (!button) return;
    platform::GameObject& object = button->gameObject();
    if (!OneClickGesture::Accepts(duration)) {
        // Only this click goes; whatever else is pending stays paired in order.
        DropClick(object, "duration");
        return;
    }
    Manager::DialogManager* dialogs = Manager::DialogManager::Instance();
    const bool anyOpen = dialogs && dialogs->GetDialogCount() > 0;
    // With no manager or no open dialog the short circuit leaves a null manager untouched.
    const bool current = anyOpen && dialogs->isCurrentDialog(&TopLevelAncestor(object));
    // Re-armed before the action runs: the action may end this registration with its button.
    click.gesture.Rearm();
    // Unlike a duration drop, these two come after the rearm, so everything else pending is
    // discarded too.
    if (!anyOpen) return DropClick(object, "no_dialog");
    if (!current) return DropClick(object, "covered");
    platform::EventLog::Emit("button_acted", [&] {
        return platform::Json{{"object", object.Path()}, {"button", ButtonTypeName(object)}};
    });
    // Runs from a copy, because the action may destroy the button and with it the handlers holding
    // the record.
    const ButtonExtensions::Action action = click.action;
    action();
}

platform::Handle<platform::Object> Owner(platform::Button& button) {
    return platform::Handle<platform::Object>(&button.gameObject());
}

// Reuses a trigger already on the object, so several registrations share one deadline and one
// stream.
template <class Trigger>
Trigger& TriggerOf(platform::GameObject& object) {
    if (auto* trigger = object.GetComponent<Trigger>()) return *trigger;
    return object.AddComponent<Trigger>();
}

}  // namespace

void ButtonExtensions::OnOneClick(platform::Button& button, Action action) {
    auto click = std::make_shared<OneClick>();
    click->action = std::move(action);
    click->button = platform::Handle<platform::Button>(&button);
    button.OnPointerDown().Add(
        [click](const platform::PointerEvent& event) {
            // A duration appears here only if a release and a click were already waiting.
            if (auto duration = click->gesture.PointerDown(event.time)) Judge(*click, *duration);
        },
        Owner(button));
    button.OnPointerUp().Add(
        [click](const platform::PointerEvent& event) {
            // When the click arrives before the release, Click() merely counts it and the duration
            // comes out here instead.
            if (auto duration = click->gesture.PointerUp(event.time)) Judge(*click, *duration);
        },
        Owner(button));
    button.OnClick().Add(
        [click](const platform::PointerEvent&) {
            if (auto duration = click->gesture.Click()) Judge(*click, *duration);
        },
        Owner(button));
}

// Neither press length nor the current dialog is tested, so the action runs even when another
// dialog covers the button.
void ButtonExtensions::OnStartPointerDown(platform::Button& button, Action action) {
    button.OnPointerDown().Add([action = std::move(action)](const platform::PointerEvent&) { action(); },
                               Owner(button));
}

void ButtonExtensions::OnEndPointerDown(platform::Button& button, Action action) {
    button.OnPointerUp().Add([action = std::move(action)](const platform::PointerEvent&) { action(); },
                             Owner(button));
}

void ButtonExtensions::OnLongPress(platform::Button& button, Action action) {
    auto& trigger = TriggerOf<ObservableLongPointerDownTrigger>(button.gameObject());
    trigger.OnLongPointerDownAsObservable()
        .Subscribe([action = std::move(action)](const platform::Unit&) { action(); })
        .AddTo(button.gameObject());
}

// Short and long presses use separate triggers, so a button registered for both runs the short
// action after 0.01 s and, if still held at 1 s, the long one too.
void ButtonExtensions::OnShortPress(platform::Button& button, Action action) {
    auto& trigger = TriggerOf<ObservableShortPointerDownTrigger>(button.gameObject());
    trigger.OnShortPointerDownAsObservable()
        .Subscribe([action = std::move(action)](const platform::Unit&) { action(); })
        .AddTo(button.gameObject());
}

}  // namespace Kelvra::Extensions
