/*
 * Asks DialogFocus for the focused rectangle and paints two hollow frames around it, one over the
 * other, leaving the button itself uncovered; without focus it paints nothing.
 */
#include "FocusRing.h"

#include <algorithm>

#include "UI/DialogFocus.h"
#include "platform/render/Painter.h"

void DrawFocusRing(platform::render::Painter& painter) {
    const platform::Vec2 area = painter.AreaSize();
    const std::optional<platform::Rect> focused = Kelvra::UI::DialogFocus::FocusedRect(area);
    if (!focused) return;
    const float unit = area.x / 1080.0f;
    // At a width of 1080 the gap is 10 and the ring 8 pixels; the minimums keep both visible in a
    // tiny window.
    const float gap = std::max(2.0f, 10 * unit);
    const float width = std::max(2.0f, 8 * unit);
    const platform::Rect inner{focused->min - platform::Vec2(gap, gap), focused->max + platform::Vec2(gap, gap)};
    const platform::Rect outer{inner.min - platform::Vec2(width, width), inner.max + platform::Vec2(width, width)};
    // A dark edge under a bright one, so the ring reads on light and dark buttons alike.
    const platform::Color dark{0.05f, 0.07f, 0.15f, 0.85f};
    const platform::Color bright{1.0f, 0.92f, 0.35f, 1.0f};
    const float edge = std::max(1.0f, 2 * unit);
    auto frame = [&](const platform::Rect& out, float thickness, const platform::Color& color) {
        painter.Fill({out.min, {out.max.x, out.min.y + thickness}}, color);
        painter.Fill({{out.min.x, out.max.y - thickness}, out.max}, color);
        // The side strips stop short of the top and bottom ones, so the translucent dark colour is
        // not blended twice at the corners.
        painter.Fill({{out.min.x, out.min.y + thickness}, {out.min.x + thickness, out.max.y - thickness}}, color);
        painter.Fill({{out.max.x - thickness, out.min.y + thickness}, {out.max.x, out.max.y - thickness}}, color);
    };
    // Grown by edge outwards and inwards: 12 pixels under a bright 8 leave 2 showing on either
    // side.
    frame({outer.min - platform::Vec2(edge, edge), outer.max + platform::Vec2(edge, edge)}, width + 2 * edge, dark);
    frame(outer, width, bright);
}
