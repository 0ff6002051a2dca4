#include "platform/render/Painter.h"

#include <cmath>

namespace platform::render {

bool Painter::Image(const Rect& rect, std::string_view sprite, const Color& tint) {
    const ImageTexture* image = images_.Get(sprite);
    if (!image) return false;
    batch_.Add(rect.min, rect.max, tint, image->texture.Id());
    return true;
}

void Painter::Text(const Rect& rect, std::string_view text, int pixelSize, TextAlign align,
                   VerticalAlign vertical, const Color& color) {
    int wrap = static_cast<int>(std::floor(rect.Size().x));
    const TextTexture* texture = text_.Get(text, pixelSize, wrap > 0 ? wrap : 0, align);
    if (!texture) return;
    Vec2 size{static_cast<float>(texture->width), static_cast<float>(texture->height)};
    float x = align == TextAlign::Left    ? rect.min.x
              : align == TextAlign::Right ? rect.max.x - size.x
                                          : rect.Centre().x - size.x * 0.5f;
    float y = vertical == VerticalAlign::Top      ? rect.max.y - size.y
              : vertical == VerticalAlign::Bottom ? rect.min.y
                                                  : rect.Centre().y - size.y * 0.5f;
    // Whole pixels keep the glyphs as sharp as SDL_ttf drew them.
    Vec2 min{std::round(x), std::round(y)};
    batch_.Add(min, min + size, color, texture->texture.Id());
}

}  // namespace platform::render
