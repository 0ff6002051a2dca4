#pragma once

namespace platform::render {
class Painter;
}

// The ring around the dialog button that has the keyboard focus, drawn over the interface.
void DrawFocusRing(platform::render::Painter& painter);
