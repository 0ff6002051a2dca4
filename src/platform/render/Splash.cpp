/*
 * Shows the start-up screen and reports its end exactly once, whether the time runs out or the
 * caller skips it. Draw works from the elapsed time it is given and keeps no clock, so the
 * finished flag is its only changing state.
 */
#include "platform/render/Splash.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Diagnostics.h"
#include "platform/render/Painter.h"

namespace platform::render {

void Splash::Skip() {
    if (finished_) return;
    finished_ = true;
    Application::SetSplashFinished(true);
    EventLog::Emit("splash_finished");
}

bool Splash::Draw(Painter& painter, double realtime) {
    if (finished_) return false;
    if (realtime >= kShowSeconds + kFadeSeconds) {
        Skip();
        return false;
    }
    // Fades linearly after the hold: at 1.125 seconds the alpha is 0.5.
    float alpha =
        realtime <= kShowSeconds ? 1.0f : static_cast<float>(1.0 - (realtime - kShowSeconds) / kFadeSeconds);
    Vec2 area = painter.AreaSize();
    int bands = 24;
    for (int band = 0; band < bands; ++band) {
        float t = static_cast<float>(band) / static_cast<float>(bands - 1);
        Color color{0.16f + 0.10f * t, 0.42f + 0.20f * t, 0.86f + 0.08f * t, alpha};
        float y0 = area.y * static_cast<float>(band) / static_cast<float>(bands);
        float y1 = area.y * static_cast<float>(band + 1) / static_cast<float>(bands);
        // The extra pixel overlaps the next band, so fractional band edges leave no gap.
        painter.Fill(Rect{{0, y0}, {area.x, y1 + 1}}, color);
    }
    // Eleven percent of the width, so 1280 pixels give size 140.
    int titleSize = std::max(12, static_cast<int>(area.x * 0.11f));
    Rect middle{{0, area.y * 0.45f}, {area.x, area.y * 0.6f}};
    painter.Text(middle, productName_, titleSize, TextAlign::Center, VerticalAlign::Middle,
                 Color{1, 1, 1, alpha});
    return true;
}

}  // namespace platform::render
