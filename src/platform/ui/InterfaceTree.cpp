#include "platform/ui/InterfaceTree.h"

#include <algorithm>

namespace platform {
namespace {

void VisitBelow(GameObject& object, const ElementFrame& frame,
                const std::function<void(GameObject&, const ElementFrame&)>& visitor) {
    visitor(object, frame);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (child.ActiveInHierarchy()) VisitBelow(child, frame.Child(child), visitor);
    }
}

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> canvases = engine.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* canvas) {
        return !canvas->IsActiveAndEnabled() || RootCanvasOf(canvas->gameObject()) != canvas;
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return canvases;
}

void VisitInDrawOrder(Canvas& canvas, const std::function<void(GameObject&, const ElementFrame&)>& visitor) {
    if (!canvas.gameObject().ActiveInHierarchy()) return;
    VisitBelow(canvas.gameObject(), ElementFrame::CanvasRoot(), visitor);
}

}  // namespace platform
