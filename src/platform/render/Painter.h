#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/ImageCache.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Rect.h"

namespace platform::render {

enum class VerticalAlign { Top, Middle, Bottom };

// Flat drawing in screen pixels of the game area (origin bottom-left): the interface, the splash screen
// and overlays such as the desktop advert.
class Painter {
public:
    Painter(SpriteBatch& batch, TextCache& text, ImageCache& images)
        : batch_(batch), text_(text), images_(images) {}

    void Begin(Vec2 areaSize) {
        area_ = areaSize;
        batch_.Begin(areaSize);
    }
    void End() { batch_.End(); }
    Vec2 AreaSize() const { return area_; }

    void Fill(const Rect& rect, const Color& color) { batch_.Add(rect.min, rect.max, color); }
    void FillRounded(const Rect& rect, float radius, const Color& color) {
        batch_.AddRounded(rect.min, rect.max, radius, color);
    }
    // false when the image cannot be loaded, so the caller can draw a stand-in.
    // source: the part of the image in its pixels from the top-left corner; empty = all of it.
    bool Image(const Rect& rect, std::string_view sprite, const Color& tint, const Rect& source = {});
    // Text wrapped to the rectangle's width and placed inside it; pixelSize is the font size in pixels,
    // smaller when the text would not fit the rectangle otherwise.
    void Text(const Rect& rect, std::string_view text, int pixelSize, TextAlign align, VerticalAlign vertical,
              const Color& color);
    // The same with a border of outlinePixels around the glyphs, dropped by dropPixels: light text that
    // stays readable on any background.
    void OutlinedText(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                      VerticalAlign vertical, const Color& color, int outlinePixels,
                      const Color& outlineColor, float dropPixels);

private:
    // Where the text's texture goes inside the rectangle (whole pixels); nullptr when it cannot be drawn.
    const TextTexture* Place(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                             VerticalAlign vertical, Vec2& min);

    SpriteBatch& batch_;
    TextCache& text_;
    ImageCache& images_;
    Vec2 area_{1, 1};
};

}  // namespace platform::render
