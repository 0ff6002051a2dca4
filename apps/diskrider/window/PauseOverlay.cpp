/*
 * Dims the whole area and draws a rounded panel across its middle with two localized lines, sized
 * from the area the painter reports.
 */
#include "PauseOverlay.h"

#include <algorithm>

#include "Localize.h"
#include "platform/render/Painter.h"

void DrawPauseOverlay(platform::render::Painter& painter) {
    using platform::render::TextAlign;
    using platform::render::VerticalAlign;
    const platform::Vec2 area = painter.AreaSize();
    painter.Fill({{0, 0}, area}, {0.02f, 0.03f, 0.08f, 0.6f});
    // Sizes are given for an area 1080 wide: at 540 the unit is 0.5 and the title's 110 becomes
    // 55.
    const float unit = area.x / 1080.0f;
    const platform::Rect panel{{area.x * 0.1f, area.y * 0.4f}, {area.x * 0.9f, area.y * 0.6f}};
    painter.FillRounded(panel, 36 * unit, {0.09f, 0.13f, 0.29f, 0.92f});
    // y grows upwards, so the title has the panel's upper half and the hint the lower, meeting at
    // mid-height.
    const platform::Rect title{{panel.min.x + 30 * unit, area.y * 0.5f},
                               {panel.max.x - 30 * unit, panel.max.y}};
    const platform::Rect hint{{panel.min.x + 30 * unit, panel.min.y},
                              {panel.max.x - 30 * unit, area.y * 0.5f}};
    Localize& texts = Localize::Instance();
    painter.Text(title, texts.Get("paused"), std::max(8, static_cast<int>(110 * unit)), TextAlign::Center,
                 VerticalAlign::Middle, {1.0f, 0.85f, 0.3f, 1.0f});
    painter.Text(hint, texts.Get("pause-resume"), std::max(6, static_cast<int>(50 * unit)), TextAlign::Center,
                 VerticalAlign::Middle, {1, 1, 1, 1});
}
