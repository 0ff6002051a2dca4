/*
 * Draws the current store notice as a rounded red strip with centred white text, and nothing when
 * the text is empty.
 */
#include "StoreNoticeBanner.h"

#include <algorithm>

#include "Game/StoreNotice.h"
#include "platform/render/Painter.h"

void DrawStoreNotice(platform::render::Painter& painter) {
    using platform::render::TextAlign;
    using platform::render::VerticalAlign;
    const std::string& text = StoreNotice::Text();
    if (text.empty()) return;
    const platform::Vec2 area = painter.AreaSize();
    const float unit = area.x / 1080.0f;
    // Below the money and level row, above the play: where the player looks between runs.
    const platform::Rect banner{{area.x * 0.04f, area.y * 0.78f}, {area.x * 0.96f, area.y * 0.84f}};
    painter.FillRounded(banner, 24 * unit, {0.45f, 0.08f, 0.08f, 0.9f});
    const platform::Rect inside{{banner.min.x + 24 * unit, banner.min.y}, {banner.max.x - 24 * unit, banner.max.y}};
    // Sizes scale from a width of 1080: the text is 40 pixels there and 20 at 540, but never below
    // 6.
    painter.Text(inside, text, std::max(6, static_cast<int>(40 * unit)), TextAlign::Center, VerticalAlign::Middle,
                 {1, 1, 1, 1});
}
