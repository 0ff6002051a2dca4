#pragma once

namespace platform::render {
class Painter;
}

// The line about saving progress (it fails, or works again) as a banner at the top of the game area,
// while one is on show.
void DrawStoreNotice(platform::render::Painter& painter);
