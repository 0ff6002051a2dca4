/*
 * Turns rectangles in screen pixels into textured quads for a sprite batch. Images and text take
 * their textures from caches, and a missing texture means no quad is added. Both text methods
 * share one placement step, which fetches the texture and finds the corner where it goes. Outlined
 * text then fetches a second, bordered texture and adds it before the glyphs, so that they lie on
 * top.
 */
#include "platform/render/Painter.h"

#include <cmath>

namespace platform::render {

bool Painter::Image(const Rect& rect, std::string_view sprite, const Color& tint, const Rect& source) {
    const ImageTexture* image = images_.Get(sprite);
    if (!image) return false;
    // Besides choosing the whole image for an empty source, this test keeps the divisions below
    // from dividing by zero.
    if (source.Size().x <= 0 || source.Size().y <= 0 || image->width <= 0 || image->height <= 0) {
        batch_.Add(rect.min, rect.max, tint, image->texture.Id());
        return true;
    }
    // Images are stored top row first: the screen's bottom edge reads the source's bottom row.
    const float width = static_cast<float>(image->width);
    const float height = static_cast<float>(image->height);
    // For a 200 by 100 image and a source from (50, 20) to (100, 60), the bottom-left corner gets
    // (0.25, 0.6) and the top-right (0.5, 0.2).
    batch_.Add(rect.min, rect.max, tint, image->texture.Id(), {source.min.x / width, source.max.y / height},
               {source.max.x / width, source.min.y / height});
    return true;
}

const TextTexture* Painter::Place(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                                  VerticalAlign vertical, Vec2& min) {
    // Rounded down so that the limits given to the cache do not exceed the rectangle; negative
    // sizes go in as 0.
    int wrap = static_cast<int>(std::floor(rect.Size().x));
    int height = static_cast<int>(std::floor(rect.Size().y));
    const TextTexture* texture = text_.Get(text, pixelSize, wrap > 0 ? wrap : 0, align, 0, height > 0 ? height : 0);
    if (!texture) return nullptr;
    Vec2 size{static_cast<float>(texture->width), static_cast<float>(texture->height)};
    float x = align == TextAlign::Left    ? rect.min.x
              : align == TextAlign::Right ? rect.max.x - size.x
                                          : rect.Centre().x - size.x * 0.5f;
    float y = vertical == VerticalAlign::Top      ? rect.max.y - size.y
              : vertical == VerticalAlign::Bottom ? rect.min.y
                                                  : rect.Centre().y - size.y * 0.5f;
    // Whole pixels keep the glyphs as sharp as SDL_ttf drew them.
    min = {std::round(x), std::round(y)};
    return texture;
}

void Painter::Text(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                   VerticalAlign vertical, const Color& color) {
    Vec2 min;
    const TextTexture* texture = Place(rect, text, pixelSize, align, vertical, min);
    if (!texture) return;
    batch_.Add(min, min + Vec2(texture->width, texture->height), color, texture->place.texture,
               texture->place.At({0, 1}), texture->place.At({1, 0}));
}

void Painter::OutlinedText(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                           VerticalAlign vertical, const Color& color, int outlinePixels,
                           const Color& outlineColor, float dropPixels) {
    Vec2 min;
    const TextTexture* texture = Place(rect, text, pixelSize, align, vertical, min);
    if (!texture) return;
    Vec2 size(texture->width, texture->height);
    int wrap = static_cast<int>(std::floor(rect.Size().x));
    int height = static_cast<int>(std::floor(rect.Size().y));
    // The wrap and height repeat those in Place, so that both textures break their lines alike.
    // The first texture is still read after this lookup, so the cache must keep it valid. Without
    // a border the plain text is still drawn.
    if (const TextTexture* border =
            text_.Get(text, pixelSize, wrap > 0 ? wrap : 0, align, outlinePixels, height > 0 ? height : 0)) {
        // The border's lines are the text's lines grown on every side: centred on the text, they match.
        Vec2 borderSize(border->width, border->height);
        // A 100 by 20 text with a 106 by 26 border and a drop of 2 moves the border by (-3, -5): y
        // grows upwards, so the drop is subtracted.
        Vec2 borderMin = glm::round(min + (size - borderSize) * 0.5f - Vec2(0, dropPixels));
        batch_.Add(borderMin, borderMin + borderSize, outlineColor, border->place.texture,
                   border->place.At({0, 1}), border->place.At({1, 0}));
    }
    batch_.Add(min, min + size, color, texture->place.texture, texture->place.At({0, 1}),
               texture->place.At({1, 0}));
}

}  // namespace platform::render
