/*
 * Draws small scenes with the real renderer in a hidden window and checks the colours of the
 * picture read back. SetUp prepares the window, engine, renderer, camera, light and a grey floor;
 * a test adds its sprites or particles, calls Render and measures parts of the result. Grey has
 * equal channels, so a tint shows up as one channel standing clear of another. Without a display
 * the tests are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PictureChecks.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/scene/SpriteRenderer.h"

namespace window_test {
namespace {

using platform::render::Picture;

// A camera looking straight down at a grey floor; sprites and effects lie in front of it.
class WorldSprites : public ::testing::Test {
protected:
    void SetUp() override {
        platform::render::WindowSettings settings;
        settings.visible = false;
        std::string why;
        // Opened ahead of the renderer, which needs the window's OpenGL context.
        window_ = platform::render::GlWindow::Open(settings, &why);
        if (!window_) GTEST_SKIP() << "no display: " << why;
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        engine_ = std::make_unique<platform::Engine>();
        renderer_ = std::make_unique<platform::render::Renderer>(*engine_, "Disk Rider");
        // A test draws just two or three frames, too few to wait for a splash to end.
        renderer_->splash().Skip();
        engine_->AddModule(*renderer_);
        // Exactly 9:16, so the game area has no bars and fills the drawable.
        renderer_->SetDrawableSize(540, 960);

        platform::GameObject& camera = engine_->CreateObject("Main Camera");
        camera.transform().SetPosition({0, 10, 0});
        camera.transform().SetLocalEulerAngles({90, 0, 0});
        camera.AddComponent<platform::Camera>();
        engine_->CreateObject("Light").AddComponent<platform::Light>();
        platform::GameObject& floor = engine_->CreateObject("Floor");
        // A plane is 10 units across, so this floor measures 20 by 20.
        floor.transform().SetLocalScale({2, 1, 2});
        auto& shape = floor.AddComponent<platform::ShapeRenderer>();
        shape.SetShape(platform::Shape::Plane);
        shape.SetColor({0.5f, 0.5f, 0.5f, 1});
    }
    void TearDown() override {
        // Undoes SetUp backwards: the engine lets go of the module before the renderer is
        // destroyed, and the window goes last because the renderer's OpenGL objects need its
        // context. TearDown also runs after a skip, when renderer_ and engine_ are still null,
        // hence the check.
        if (renderer_) engine_->RemoveModule(*renderer_);
        renderer_.reset();
        engine_.reset();
        window_.reset();
    }

    // A sprite lying flat on the floor at x, scaled to size.
    platform::SpriteRenderer& Flat(const std::string& name, float x, float size) {
        platform::GameObject& object = engine_->CreateObject(name);
        // Lifted by 0.02 so that the sprite and the floor do not compete for the same depth.
        object.transform().SetPosition({x, 0.02f, 0});
        object.transform().SetLocalEulerAngles({90, 0, 0});
        object.transform().SetLocalScale({size, size, 1});
        return object.AddComponent<platform::SpriteRenderer>();
    }

    // Draws the given number of frames and reads back the game area. The picture is also saved
    // under the test's name, for looking at after a failure; a second call in one test overwrites
    // it.
    Picture Render(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
        Picture picture = window_->Read(renderer_->Area());
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        platform::render::SavePng(
            picture, std::filesystem::path(::testing::TempDir()) / ("diskrider_" + name + ".png"));
        return picture;
    }
    // The edges are fractions of the picture: 0.45 to 0.55 of 540 pixels is 243 to 297.
    static Region Around(float left, float top, float right, float bottom) {
        return {"area", left, top, right, bottom};
    }

    std::unique_ptr<platform::render::GlWindow> window_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::render::Renderer> renderer_;
};

TEST_F(WorldSprites, DrawsPicturesTintedByColourAndMaterialAndNothingWhileHidden) {
    // Left: a splat picture tinted red; right: a missing picture leaves a plain quad of the tint, here a
    // material's colour (blue); the middle one is hidden.
    auto& red = Flat("Red", -2.5f, 3);
    red.SetSprite("Images/splats/splat_1");
    red.SetColor({1, 0.1f, 0.1f, 1});
    auto& blue = Flat("Blue", 2.5f, 2);
    blue.SetSprite("Images/no_such_picture");
    blue.SetMaterial("Material/splats/splat_3");
    auto& hidden = Flat("Hidden", 0, 2);
    hidden.SetColor({0, 1, 0, 1});
    hidden.gameObject().SetActive(false);

    Picture picture = Render(2);
    RegionStats left = Measure(picture, Around(0.12f, 0.47f, 0.22f, 0.53f));
    RegionStats right = Measure(picture, Around(0.78f, 0.47f, 0.88f, 0.53f));
    RegionStats middle = Measure(picture, Around(0.45f, 0.47f, 0.55f, 0.53f));
    EXPECT_GT(left.mean.r, left.mean.g + 0.3f) << Describe("red splat", left);
    EXPECT_GT(right.mean.b, right.mean.r + 0.3f) << Describe("blue quad", right);
    // The floor alone has equal red and green; the sprite's pure green would pull them far apart
    // if it were drawn.
    EXPECT_LT(std::abs(middle.mean.g - middle.mean.r), 0.1f) << Describe("hidden sprite", middle);
}

TEST_F(WorldSprites, ParticlesTakeTheirMaterialsColour) {
    platform::GameObject& burst = engine_->CreateObject("Burst");
    burst.transform().SetPosition({0, 1, 0});
    auto& effect = burst.AddComponent<platform::ParticleEffect>();
    effect.SetMaterial("Material/block/block_10");  // purple
    engine_->Frame(1.0f / 60.0f);
    effect.Play();
    Picture picture = Render(3);
    int purple = 0;
    // Taking every second pixel both ways leaves 270 * 480 samples, a quarter of the picture.
    for (int y = 0; y < picture.height; y += 2)
        for (int x = 0; x < picture.width; x += 2) {
            platform::Color c = picture.At(x, y);
            // Purple needs both blue and red clearly above green, which the grey floor cannot
            // give.
            if (c.b > c.g + 0.2f && c.r > c.g + 0.15f) ++purple;
        }
    EXPECT_GT(purple, 10);
}

}  // namespace
}  // namespace window_test
