#pragma once

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

// Where an element sits: its rectangle in the layout units it shares with its parent, and the map from
// those units to canvas reference units (canvas = offset + scale * point; scales only, no rotation).
struct ElementFrame {
    Rect rect;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};

    // The frame of a root canvas: the whole reference resolution.
    static ElementFrame CanvasRoot();
    // The frame of a child of this element. A child without a RectTransform fills its parent.
    ElementFrame Child(const GameObject& child) const;
    // The element's rectangle in canvas reference units (origin bottom-left, y up).
    Rect CanvasRect() const;
};

// The rectangle of an interface element in canvas reference units; nothing outside a canvas.
std::optional<Rect> ReferenceRect(const GameObject& object);
// The same in screen pixels (origin bottom-left, y up) for a screen of the given size.
std::optional<Rect> ScreenRect(const GameObject& object, Vec2 screenSize);
// ... for the current screen (the current engine's input, else the 1080 x 1920 reference).
std::optional<Rect> ScreenRect(const GameObject& object);
// The centre of an interface element in screen pixels, where a scripted click presses.
std::optional<Vec2> FindRectCentre(const GameObject& object);

}  // namespace platform
