#pragma once

#include "platform/scene/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

namespace platform {

// The interface is laid out in this portrait resolution and scaled to the screen.
inline constexpr Vec2 kReferenceResolution{1080, 1920};

// How the reference layout maps to the screen: one uniform scale so the whole reference fits, centred
// (bars on the longer side).
struct CanvasScaling {
    float scale = 1;
    Vec2 offset{0, 0};  // screen pixels of the reference origin

    static CanvasScaling ForScreen(Vec2 screenSize);
    Vec2 ToScreen(Vec2 reference) const { return offset + reference * scale; }
    Vec2 ToReference(Vec2 screen) const { return (screen - offset) / scale; }
    Rect ToScreen(const Rect& reference) const { return {ToScreen(reference.min), ToScreen(reference.max)}; }
};

// The root of an interface tree. Its own rectangle is the whole reference resolution.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

    RenderMode Mode() const { return renderMode_; }
    void SetMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of a screen-space-camera canvas; without one the canvas is drawn like an overlay.
    const Handle<Camera>& WorldCamera() const { return camera_; }
    void SetWorldCamera(Handle<Camera> camera) { camera_ = camera; }
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    // Canvases with a higher order draw later, on top; equal orders keep scene order.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    template <class B>
    static void Reflect(B& type) {
        type.Enum("renderMode", &Canvas::renderMode_,
                  {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                   {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}});
        type.Field("camera", &Canvas::camera_);
        type.Field("planeDistance", &Canvas::planeDistance_);
        type.Field("sortingOrder", &Canvas::sortingOrder_);
    }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> camera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
};

// The outermost canvas at or above an object (nested canvases lay out as part of it); nullptr outside
// any canvas.
Canvas* RootCanvasOf(const GameObject& object);

}  // namespace platform
