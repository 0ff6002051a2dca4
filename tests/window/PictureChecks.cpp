/*
 * Turns regions of a picture into a few colour statistics and decides from them whether a region
 * resembles sky, floor or a dialog. Measure and MeasureScreenRect convert their own coordinates to
 * pixel bounds from the top-left and share one loop, so their results can be compared. The
 * verdicts use only those statistics, with thresholds loose enough to allow for small differences
 * in drawing. The remaining helpers count colours, compare two rectangles pixel by pixel, format
 * statistics for messages and load an image file into the same byte layout.
 */
#include "PictureChecks.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace window_test {
namespace {

// The bounds are half-open, so x1 and y1 are not read, and they are clamped so that a region
// reaching past the edge measures only its part inside the picture.
RegionStats MeasurePixels(const platform::render::Picture& picture, int x0, int y0, int x1, int y1) {
    RegionStats stats;
    x0 = std::clamp(x0, 0, picture.width);
    x1 = std::clamp(x1, 0, picture.width);
    y0 = std::clamp(y0, 0, picture.height);
    y1 = std::clamp(y1, 0, picture.height);
    double r = 0, g = 0, b = 0, sum = 0, sumSquares = 0;
    int count = 0, bright = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            platform::Color c = picture.At(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            float l = Luminance(c);
            sum += l;
            sumSquares += l * l;
            bright += l > 0.7f;
            ++count;
        }
    }
    // An empty or inverted region has no pixels to divide by and returns the default statistics,
    // with brightness and spread at 0.
    if (count == 0) return stats;
    stats.mean = {static_cast<float>(r / count), static_cast<float>(g / count), static_cast<float>(b / count),
                  1};
    stats.brightFraction = static_cast<float>(bright) / static_cast<float>(count);
    double mean = sum / count;
    // Spread is the root of the mean square minus the squared mean: half black and half white
    // gives sqrt(0.5 - 0.25) = 0.5. Rounding can push the difference just below zero on a flat
    // fill, and the maximum keeps the root from becoming NaN.
    stats.spread = static_cast<float>(std::sqrt(std::max(0.0, sumSquares / count - mean * mean)));
    return stats;
}

}  // namespace

float Luminance(const platform::Color& c) {
    // The weights add up to 1, so white gives 1, while pure blue gives only 0.0722.
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

RegionStats Measure(const platform::render::Picture& picture, const Region& region) {
    return MeasurePixels(
        picture, static_cast<int>(region.left * picture.width), static_cast<int>(region.top * picture.height),
        static_cast<int>(region.right * picture.width), static_cast<int>(region.bottom * picture.height));
}

RegionStats MeasureScreenRect(const platform::render::Picture& picture, const platform::Rect& rect) {
    // Rows count downwards but the rectangle's y counts upwards, so its top edge becomes the first
    // row: y from 900 to 940 in a 960-high picture is rows 20 to 60.
    return MeasurePixels(picture, static_cast<int>(rect.min.x), picture.height - static_cast<int>(rect.max.y),
                         static_cast<int>(rect.max.x), picture.height - static_cast<int>(rect.min.y));
}

bool LooksLikeSky(const RegionStats& s) {
    return Luminance(s.mean) > 0.45f && s.mean.b > s.mean.r + 0.06f;
}

bool LooksLikeFloor(const RegionStats& s, const RegionStats& sky) {
    // Lit or in shadow, the floor must read as something other than the sky above it.
    float distance =
        std::abs(s.mean.r - sky.mean.r) + std::abs(s.mean.g - sky.mean.g) + std::abs(s.mean.b - sky.mean.b);
    return Luminance(s.mean) > 0.25f && distance > 0.15f;
}

bool LooksLikeDialog(const RegionStats& s) {
    // A flat dark panel fails on the last two conditions; light text is what supplies bright
    // pixels and spread.
    return Luminance(s.mean) < 0.5f && s.brightFraction > 0.01f && s.spread > 0.05f;
}

int DistinctColours(const platform::render::Picture& picture, int limit) {
    std::set<std::uint32_t> seen;
    // Looks at one pixel in seven and stops once the limit is reached, so the result is a capped
    // estimate. Dropping the low 3 bits of each channel merges near shades: 200 and 207 both
    // become 25.
    for (std::size_t i = 0; i + 3 < picture.rgba.size() && static_cast<int>(seen.size()) < limit; i += 4 * 7)
        seen.insert(static_cast<std::uint32_t>(picture.rgba[i] >> 3) << 10 |
                    static_cast<std::uint32_t>(picture.rgba[i + 1] >> 3) << 5 | (picture.rgba[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

float DifferentPixels(const platform::render::Picture& picture, const platform::Rect& a,
                      const platform::Rect& b) {
    int width = static_cast<int>(std::min(a.Size().x, b.Size().x));
    int height = static_cast<int>(std::min(a.Size().y, b.Size().y));
    // Also keeps the final division away from zero.
    if (width <= 0 || height <= 0) return 0;
    int differ = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float la = Luminance(
                picture.At(static_cast<int>(a.min.x) + x, picture.height - static_cast<int>(a.max.y) + y));
            float lb = Luminance(
                picture.At(static_cast<int>(b.min.x) + x, picture.height - static_cast<int>(b.max.y) + y));
            // The wide threshold ignores slight differences in shade and edge smoothing.
            differ += std::abs(la - lb) > 0.25f;
        }
    }
    return static_cast<float>(differ) / static_cast<float>(width * height);
}

std::string Describe(const char* name, const RegionStats& s) {
    std::ostringstream out;
    out << name << ": mean (" << s.mean.r << ", " << s.mean.g << ", " << s.mean.b << "), bright "
        << s.brightFraction << ", spread " << s.spread;
    return out.str();
}

std::optional<platform::render::Picture> LoadPicture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order the
    // picture stores.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    platform::render::Picture picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Rows are copied one at a time because the pitch may include padding after the w * 4
        // bytes of pixels.
        picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace window_test
