/*
 * Computes where interface elements lie. Starting from the canvas root, each frame derives its
 * child's: a rectangle in unscaled layout units plus a scale and offset that map it to the
 * reference resolution. Rectangles are then converted to screen pixels through CanvasScaling.
 * Nothing is cached, so each query walks the parents again.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// The defaults serve objects without a RectTransform: they fill their parent's rectangle.
struct Placement {
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};
};

Placement PlacementOf(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return {};
    return {rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(), rect->SizeDelta()};
}

// The factor is a vector, so each axis is interpolated on its own.
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return a + (b - a) * t;
}

}  // namespace

ElementFrame ElementFrame::CanvasRoot() {
    return {{{0, 0}, kReferenceResolution}, {1, 1}, {0, 0}};
}

ElementFrame ElementFrame::Child(const GameObject& child) const {
    const Placement placement = PlacementOf(child);
    const Vec3& position = child.transform().LocalPosition();
    const Vec3& localScale = child.transform().LocalScale();

    const Vec2 anchorLow = Lerp(rect.min, rect.max, placement.anchorMin);
    const Vec2 anchorHigh = Lerp(rect.min, rect.max, placement.anchorMax);
    // The size delta adds to the anchored span: in a parent 1080 wide, anchors 0 and 1 with a
    // delta of -80 give 1000. With a centred pivot and no shift, that runs from 40 to 1040.
    const Vec2 size = anchorHigh - anchorLow + placement.sizeDelta;
    const Vec2 pivotPoint = Lerp(anchorLow, anchorHigh, placement.pivot) + Vec2(position.x, position.y);

    ElementFrame frame;
    frame.rect.min = pivotPoint - size * placement.pivot;
    frame.rect.max = frame.rect.min + size;
    // Scaling about the pivot: point -> pivot + s * (point - pivot), then this element's own map.
    const Vec2 s(localScale.x, localScale.y);
    frame.scale = scale * s;
    // The offset keeps the pivot still: with a pivot at 100, a scale of 2 and an identity parent
    // it is 100 - 200 = -100, so 100 maps to 100 and 110 to 120.
    frame.offset = offset + scale * (pivotPoint - s * pivotPoint);
    return frame;
}

Rect ElementFrame::CanvasRect() const {
    const Vec2 a = offset + scale * rect.min;
    const Vec2 b = offset + scale * rect.max;
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors the rectangle
}

std::optional<Rect> ReferenceRect(const GameObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas) return std::nullopt;
    std::vector<const GameObject*> chain;
    // The canvas object itself is left out, since its rectangle is the root frame; asking for the
    // canvas yields the full reference resolution.
    for (const GameObject* at = &object; at != &canvas->gameObject(); at = at->Parent()) chain.push_back(at);
    ElementFrame frame = ElementFrame::CanvasRoot();
    // The chain was gathered from the object upwards, but each frame needs its parent's first, so
    // it is read backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = frame.Child(**it);
    return frame.CanvasRect();
}

std::optional<Rect> ScreenRect(const GameObject& object, Vec2 screenSize) {
    std::optional<Rect> reference = ReferenceRect(object);
    if (!reference) return std::nullopt;
    return CanvasScaling::ForScreen(screenSize).ToScreen(*reference);
}

std::optional<Rect> ScreenRect(const GameObject& object) {
    const Input* input = CurrentInput();
    // Without a current input, the screen size of a default-constructed Input stands in.
    return ScreenRect(object, input ? input->ScreenSize() : Input().ScreenSize());
}

std::optional<Vec2> FindRectCentre(const GameObject& object) {
    std::optional<Rect> rect = ScreenRect(object);
    if (!rect) return std::nullopt;
    return rect->Centre();
}

}  // namespace platform
