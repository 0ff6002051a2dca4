/*
 * Draws a frame into a centred 9:16 area of the window: first the bars, then the scene, then the
 * interface, splash and overlay through one painter batch. The area is worked out again when the
 * drawable's size is set, and both viewport and scissor follow it. The scene has to come before
 * the flat drawing because it clears the area.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Engine.h"

namespace platform::render {

GameArea LetterboxArea(int drawableWidth, int drawableHeight) {
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    GameArea area;
    // Integer maths: the wider of the two fits decides, and the area never exceeds the drawable.
    if (static_cast<long long>(drawableWidth) * 16 > static_cast<long long>(drawableHeight) * 9) {
        area.height = drawableHeight;
        // At 1920 by 1080 the height stays 1080 and the width is 607, rounded down; x becomes 656,
        // which leaves the right bar one pixel wider.
        area.width = std::max(1, drawableHeight * 9 / 16);
    } else {
        area.width = drawableWidth;
        area.height = std::max(1, drawableWidth * 16 / 9);
    }
    area.x = (drawableWidth - area.width) / 2;
    area.y = (drawableHeight - area.height) / 2;
    return area;
}

Renderer::Renderer(Engine& engine, std::string productName)
    : engine_(engine),
      batch_(unlit_),
      painter_(batch_, text_, images_),
      scene_(std::make_unique<SceneRenderer>(text_, images_, unlit_)),
      splash_(std::move(productName)) {
    // unlit_ is declared before text_ and so is destroyed after the cache that holds this address.
    text_.UseAtlas(&unlit_.Atlas());
    area_ = LetterboxArea(drawableWidth_, drawableHeight_);
}

Renderer::~Renderer() = default;

void Renderer::SetDrawableSize(int width, int height) {
    drawableWidth_ = std::max(width, 1);
    drawableHeight_ = std::max(height, 1);
    area_ = LetterboxArea(drawableWidth_, drawableHeight_);
}

void Renderer::DrawingStep() {
    auto start = std::chrono::steady_clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    // glClear obeys the scissor test, which would keep it from the bars.
    glDisable(GL_SCISSOR_TEST);
    // The scene clears its own area; only the letterbox bars need clearing here.
    if (area_.width != drawableWidth_ || area_.height != drawableHeight_) {
        glClearColor(0.05f, 0.06f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glViewport(area_.x, area_.y, area_.width, area_.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area_.x, area_.y, area_.width, area_.height);
    Vec2 size{static_cast<float>(area_.width), static_cast<float>(area_.height)};
    scene_->Draw(engine_, size);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    painter_.Begin(size);
    ui_.Draw(engine_, painter_);
    splash_.Draw(painter_, engine_.Realtime());
    if (overlay_) overlay_(painter_);
    painter_.End();
    glDisable(GL_SCISSOR_TEST);
    text_.EndFrame();
    lastDrawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace platform::render
