#pragma once

namespace platform::render {
class Painter;
}

// What the player sees while the game is paused: the frozen game dimmed, and the localized "paused"
// with how to resume.
void DrawPauseOverlay(platform::render::Painter& painter);
