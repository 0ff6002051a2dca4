#pragma once

#include "platform/core/Math.h"

namespace platform {
class Engine;
}

namespace platform::render {

class Painter;

// Draws every canvas over the scene: images (sprites or plain panels), text labels, button looks.
// Screen-space camera canvases are drawn like overlays: nothing in the scene stands nearer than their plane.
class UiRenderer {
public:
    void Draw(Engine& engine, Painter& painter);
};

}  // namespace platform::render
