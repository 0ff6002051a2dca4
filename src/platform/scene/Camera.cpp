/*
 * Keeps a camera's projection settings within usable limits and finds the main camera by searching
 * the current engine's active objects.
 */
#include "platform/scene/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

void Camera::SetFieldOfView(float degrees) {
    // Outside (0, 180) the projection is undefined; keep the picture usable.
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // Near is settled first because far is measured from it: planes 5 and 2 become 5 and 5.001, so
    // the depth range never collapses.
    nearClip_ = std::max(nearClip, 0.001f);
    farClip_ = std::max(farClip, nearClip_ + 0.001f);
}

Camera* Camera::Main() {
    const Engine* engine = CurrentEngine();
    if (!engine) return nullptr;
    // The fallback when no enabled camera has the expected name or tag; null if there is none at
    // all.
    Camera* first = nullptr;
    Camera* main = nullptr;
    engine->VisitActive([&](GameObject& object) {
        for (Camera* camera : object.GetComponents<Camera>()) {
            if (!camera->Enabled()) continue;
            if (!first) first = camera;
            if (object.Name() == "Main Camera" || object.CompareTag("MainCamera")) {
                main = camera;
                return true;
            }
        }
        return false;
    });
    return main ? main : first;
}

}  // namespace platform
