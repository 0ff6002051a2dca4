/*
 * Fits the reference layout to a screen and finds the outermost canvas above an object.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

CanvasScaling CanvasScaling::ForScreen(Vec2 screenSize) {
    const bool usable =
        std::isfinite(screenSize.x) && std::isfinite(screenSize.y) && screenSize.x > 0 && screenSize.y > 0;
    // A zero size would give a scale of zero, by which ToReference then divides.
    if (!usable) {
        static bool warned = false;
        if (!warned)
            Log::Warn("screen size {} x {} is unusable; the interface uses the reference size", screenSize.x,
                      screenSize.y);
        warned = true;
        screenSize = kReferenceResolution;
    }
    CanvasScaling scaling;
    // The smaller ratio keeps both axes on the screen: 1080 x 2400 gives min(1, 1.25) = 1 and an
    // offset of (0, 240).
    scaling.scale = std::min(screenSize.x / kReferenceResolution.x, screenSize.y / kReferenceResolution.y);
    scaling.offset = (screenSize - kReferenceResolution * scaling.scale) * 0.5f;
    return scaling;
}

Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* at = &object; at; at = at->Parent())
        if (Canvas* canvas = at->GetComponent<Canvas>()) root = canvas;
    return root;
}

}  // namespace platform
