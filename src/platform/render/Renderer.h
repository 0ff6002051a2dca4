#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/render/ImageCache.h"
#include "platform/render/Painter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Splash.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextCache.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/UnlitShader.h"

namespace platform {
class Engine;
}

namespace platform::render {

// Where the game's 9:16 picture sits in the window's drawable, in pixels (origin bottom-left).
struct GameArea {
    int x = 0, y = 0, width = 1, height = 1;
};
// The largest 9:16 area centred in a drawable of the given size; bars fill the rest.
GameArea LetterboxArea(int drawableWidth, int drawableHeight);

// The drawing step of the frame (step 9): the scene, the interface, the splash and overlays.
// Needs a current OpenGL ES 3 context for its whole life.
class Renderer final : public EngineModule {
public:
    Renderer(Engine& engine, std::string productName);
    ~Renderer() override;

    void SetDrawableSize(int width, int height);
    const GameArea& Area() const { return area_; }
    // The whole drawable, bars included.
    GameArea Drawable() const { return {0, 0, drawableWidth_, drawableHeight_}; }
    Splash& splash() { return splash_; }
    // Drawn last, over everything, while it returns true (the desktop advert).
    void SetOverlay(std::function<void(Painter&)> overlay) { overlay_ = std::move(overlay); }

    void DrawingStep() override;
    // Milliseconds the last Draw took on the CPU side (the GPU may still be busy).
    double LastDrawMilliseconds() const { return lastDrawMs_; }
    std::size_t ShapesDrawn() const { return scene_->ShapesDrawn(); }

private:
    Engine& engine_;
    UnlitShader unlit_;
    TextCache text_;
    ImageCache images_;
    SpriteBatch batch_;
    Painter painter_;
    std::unique_ptr<SceneRenderer> scene_;
    UiRenderer ui_;
    Splash splash_;
    std::function<void(Painter&)> overlay_;
    int drawableWidth_ = 540, drawableHeight_ = 960;
    GameArea area_;
    double lastDrawMs_ = 0;
};

}  // namespace platform::render
