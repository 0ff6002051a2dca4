#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/FunctionRef.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

namespace platform {

// The active, enabled root canvases, first drawn first: by sorting order, then in scene order.
std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine);
// The same into a buffer the caller keeps, for searches made during play.
void CanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& canvases);

// Visits a canvas's active objects in draw order (parents before children, later siblings on top),
// the canvas object first, each with its frame.
void VisitInDrawOrder(Canvas& canvas, FunctionRef<void(GameObject&, const ElementFrame&)> visitor);

}  // namespace platform
