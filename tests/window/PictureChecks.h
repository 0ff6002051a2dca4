#pragma once

#include <optional>
#include <string>

#include "platform/render/GlWindow.h"
#include "platform/ui/Rect.h"

namespace window_test {

// A region of a picture as fractions of its size, measured from the top-left corner.
struct Region {
    const char* name;
    float left, top, right, bottom;
};

// Where the sky, the floor and the top dialog must show in a scene's picture.
struct SceneRegions {
    Region sky;
    Region floor;
    Region topDialog;
};

struct RegionStats {
    platform::Color mean;
    float brightFraction = 0;  // pixels with luminance above 0.7
    float spread = 0;          // standard deviation of luminance
};

RegionStats Measure(const platform::render::Picture& picture, const Region& region);
// The same for a rectangle in screen pixels with the origin bottom-left (interface rectangles).
RegionStats MeasureScreenRect(const platform::render::Picture& picture, const platform::Rect& rect);

float Luminance(const platform::Color& color);
// Sky: bright and clearly blue. Floor: not dark, and clearly another colour than the sky.
bool LooksLikeSky(const RegionStats& stats);
bool LooksLikeFloor(const RegionStats& stats, const RegionStats& sky);
// A dialog panel: darker than the scene behind it, with light text on it.
bool LooksLikeDialog(const RegionStats& stats);
// Different colours in the picture (not a single flat fill).
int DistinctColours(const platform::render::Picture& picture, int limit);
// The share of pixels that differ clearly between two same-sized screen rectangles.
float DifferentPixels(const platform::render::Picture& picture, const platform::Rect& a,
                      const platform::Rect& b);

// A PNG file as a picture (rows from the top); nothing when it cannot be read.
std::optional<platform::render::Picture> LoadPicture(const std::string& path);

// Explains a failed region check in the test output.
std::string Describe(const char* name, const RegionStats& stats);

}  // namespace window_test
