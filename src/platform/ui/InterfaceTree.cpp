/*
 * Fixes the order in which the interface is drawn, which searches for the topmost element rely on
 * as well. Canvases are collected and sorted first; each one's tree is then walked with a frame
 * derived from the parent's.
 */
#include "platform/ui/InterfaceTree.h"

#include <algorithm>

namespace platform {
namespace {

void VisitBelow(GameObject& object, const ElementFrame& frame,
                FunctionRef<void(GameObject&, const ElementFrame&)> visitor) {
    visitor(object, frame);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        // An inactive child hides everything below it, so its branch is not entered and no frames
        // are computed for it.
        if (child.ActiveInHierarchy()) VisitBelow(child, frame.Child(child), visitor);
    }
}

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(engine, canvases);
    return canvases;
}

void CanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& canvases) {
    engine.FindObjectsOfType(canvases);
    // Nested canvases are dropped because the walk of their root canvas already visits them;
    // keeping them would visit those objects twice.
    std::erase_if(canvases, [](const Canvas* canvas) {
        return !canvas->IsActiveAndEnabled() || RootCanvasOf(canvas->gameObject()) != canvas;
    });
    // An insertion sort: stable, like the scene order it keeps among equals, and it needs no buffer.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases[j]->SortingOrder() < canvases[j - 1]->SortingOrder(); --j)
            std::swap(canvases[j], canvases[j - 1]);
}

void VisitInDrawOrder(Canvas& canvas, FunctionRef<void(GameObject&, const ElementFrame&)> visitor) {
    if (!canvas.gameObject().ActiveInHierarchy()) return;
    VisitBelow(canvas.gameObject(), ElementFrame::CanvasRoot(), visitor);
}

}  // namespace platform
