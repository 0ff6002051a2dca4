#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::test {

// Places an element by its bottom-left corner inside its parent's rectangle.
inline RectTransform& PlaceAt(GameObject& object, Vec2 corner, Vec2 size) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = &object.AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta(size);
    object.transform().SetLocalPosition({corner.x, corner.y, 0});
    return *rect;
}

// An engine with an installed event system and helpers to build interface trees and press on them.
struct UiScene {
    Engine engine;
    EventSystem events{engine};
    std::vector<std::string> heard;  // "down:name", "up:name", "click:name", in order

    UiScene() { engine.AddModule(events); }

    GameObject& AddCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& object = engine.CreateObject(name);
        object.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        return object;
    }

    GameObject& AddImage(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
        GameObject& object = engine.CreateObject(name, &parent);
        PlaceAt(object, corner, size);
        object.AddComponent<Image>();
        return object;
    }

    // A button with an image, its events recorded into `heard` under its object's name.
    Button& AddButton(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
        GameObject& object = AddImage(parent, name, corner, size);
        Button& button = object.AddComponent<Button>();
        Listen(button, name);
        return button;
    }

    void Listen(Button& button, const std::string& name) {
        button.OnPointerDown().Add([this, name](const PointerEvent&) { heard.push_back("down:" + name); });
        button.OnPointerUp().Add([this, name](const PointerEvent&) { heard.push_back("up:" + name); });
        button.OnClick().Add([this, name](const PointerEvent&) { heard.push_back("click:" + name); });
    }

    void Frame() { engine.Frame(1.0f / 60); }
    void Press(Vec2 at) {
        engine.input().PushDown(at);
        Frame();
    }
    void Release(Vec2 at) {
        engine.input().PushUp(at);
        Frame();
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }
};

}  // namespace platform::test
