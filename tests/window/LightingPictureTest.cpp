/*
 * Draws a small lit scene, or only the splash, into a hidden window and judges the result by the
 * brightness of the pixels read back. The fixture opens the window, builds an engine with a
 * renderer as its module, and takes them down in reverse. Tests of light and shadow call
 * BuildScene first, then step the engine with Render and sample the floor at world points that
 * ScreenOf projects to pixels. That projection repeats the scene camera's position, angles and
 * field of view, so a change to either side must be made in both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "PictureChecks.h"
#include "platform/core/Application.h"
#include "platform/scene/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace window_test {
namespace {

using platform::Vec2;
using platform::Vec3;
using platform::render::Picture;

// A floor, a sun shining straight down and a box floating over the floor, seen from behind and above.
class LitScene : public ::testing::Test {
protected:
    static constexpr Vec3 kEye{0, 8, -8};
    static constexpr Vec3 kEyeAngles{40, 0, 0};

    // Without a display the skip returns here, leaving the engine and renderer null. The test body
    // does not run then, but TearDown still does.
    void SetUp() override {
        platform::render::WindowSettings settings;
        settings.visible = false;
        std::string why;
        window_ = platform::render::GlWindow::Open(settings, &why);
        if (!window_) GTEST_SKIP() << "no display: " << why;
        engine_ = std::make_unique<platform::Engine>();
        renderer_ = std::make_unique<platform::render::Renderer>(*engine_, "Disk Rider");
        engine_->AddModule(*renderer_);
        renderer_->SetDrawableSize(540, 960);
    }
    void TearDown() override {
        // The renderer holds a reference to the engine, so it is unregistered and destroyed before
        // the engine. The window was opened first and goes last.
        if (renderer_) engine_->RemoveModule(*renderer_);
        renderer_.reset();
        engine_.reset();
        window_.reset();
    }

    void BuildScene() {
        // Otherwise the first frames would show the splash instead of the scene.
        renderer_->splash().Skip();
        platform::GameObject& camera = engine_->CreateObject("Main Camera");
        camera.transform().SetPosition(kEye);
        camera.transform().SetEulerAngles(kEyeAngles);
        camera.AddComponent<platform::Camera>().SetFieldOfView(60);
        platform::GameObject& sun = engine_->CreateObject("Sun");
        // A pitch of 90 turns the light's forward axis, +z, straight down, so a shadow falls
        // directly below its caster.
        sun.transform().SetEulerAngles({90, 0, 0});
        sun.AddComponent<platform::Light>();
        // The floor is 1 thick and centred at -0.5, which puts its top at y = 0, the height
        // FloorAt's callers use.
        AddBox("Floor", {0, -0.5f, 10}, {30, 1, 40}, {0.85f, 0.87f, 0.9f, 1});
        // The box covers x from -3 to -1 and z from 5 to 7, with its underside at y = 1.5, so the
        // camera can see the shaded floor beneath it.
        box_ = &AddBox("Box", {-2, 2, 6}, {2, 1, 2}, {0.9f, 0.3f, 0.3f, 1});
    }

    platform::GameObject& AddBox(const char* name, Vec3 position, Vec3 scale, platform::Color color) {
        platform::GameObject& object = engine_->CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        auto& shape = object.AddComponent<platform::ShapeRenderer>();
        shape.SetShape(platform::Shape::Box);
        shape.SetColor(color);
        return object;
    }

    // The screen pixel (origin top-left, as pictures are read) where a world point is drawn.
    Vec2 ScreenOf(Vec3 world) const {
        platform::Mat4 view = platform::render::ViewMatrix(kEye, platform::EulerToQuat(kEyeAngles));
        platform::Mat4 projection = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f);
        platform::Vec4 clip = projection * view * platform::Vec4(world, 1);
        Vec2 ndc = Vec2(clip) / clip.w;
        // Normalised coordinates run from -1 to 1 with y upwards, so y is flipped: (0, 0) becomes
        // pixel (270, 480) and y = 1 becomes row 0.
        return {(ndc.x * 0.5f + 0.5f) * 540, (0.5f - ndc.y * 0.5f) * 960};
    }

    // The mean luminance of a small square of floor around a world point on it.
    float FloorAt(const Picture& picture, Vec3 world) const {
        Vec2 at = ScreenOf(world);
        // Measure takes fractions, so the pixel bounds are divided by the picture size. A point at
        // x = 270 gives 266/540 to 274/540, about 8 pixels across.
        Region region{"floor", (at.x - 4) / 540, (at.y - 4) / 960, (at.x + 4) / 540, (at.y + 4) / 960};
        return Luminance(Measure(picture, region).mean);
    }

    Picture Render(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
        Picture picture = window_->Read(renderer_->Area());
        // Kept for a look when a check fails.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The file is named after the test alone, so a test that renders several times keeps only
        // its last picture.
        platform::render::SavePng(
            picture, std::filesystem::path(::testing::TempDir()) / ("diskrider_" + name + ".png"));
        return picture;
    }

    std::unique_ptr<platform::render::GlWindow> window_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::render::Renderer> renderer_;
    // Belongs to the engine; it stays null until BuildScene has run.
    platform::GameObject* box_ = nullptr;
};

TEST_F(LitScene, TheFloorIsLitEvenlyAndDarkOnlyUnderTheBox) {
    BuildScene();
    Picture picture = Render(3);
    float shadow = FloorAt(picture, {-2, 0, 6});
    // Floor all over the screen, near and far, left and right: no stray dark areas.
    std::vector<float> lit;
    // The points avoid the box's footprint, and the one at z = 16 is seen over the top of the box.
    for (Vec3 p : {Vec3(-1, 0, -2), Vec3(1, 0, -2), Vec3(-1.5f, 0, 3), Vec3(1.5f, 0, 3), Vec3(1, 0, 6),
                   Vec3(-2, 0, 16), Vec3(2, 0, 12), Vec3(0, 0, 20)})
        lit.push_back(FloorAt(picture, p));
    for (float l : lit) {
        EXPECT_GT(l, 0.6f);
        EXPECT_NEAR(l, lit.front(), 0.08f);
        // With lit floor at 0.8, the shadow must be darker than 0.68.
        EXPECT_LT(shadow, l * 0.85f) << "the box casts no visible shadow";
    }
}

TEST_F(LitScene, TheShadowFollowsAMovingBoxAndStaysWhileNothingMoves) {
    BuildScene();
    Picture first = Render(2);
    Picture still = Render(2);
    // Nothing moved between the two pictures, so the same pixels must give the same mean, apart
    // from float rounding.
    EXPECT_FLOAT_EQ(FloorAt(still, {-2, 0, 6}), FloorAt(first, {-2, 0, 6}));
    box_->transform().SetPosition({3, 2, 6});
    // A single frame is rendered, so the shadow has to move in the same frame as the box, not one
    // later.
    Picture moved = Render(1);
    EXPECT_GT(FloorAt(moved, {-2, 0, 6}), FloorAt(first, {-2, 0, 6}) * 1.1f) << "the old shadow stayed";
    EXPECT_LT(FloorAt(moved, {3, 0, 6}), FloorAt(first, {3, 0, 6}) * 0.9f) << "no shadow at the new place";
}

// The product name shows for a moment after start-up; then the game is told the splash ended.
TEST_F(LitScene, TheSplashShowsForAMomentAndThenReportsItself) {
    double now = 0;
    engine_->SetRealtimeSource([&] { return now; });
    std::vector<std::string> events;
    platform::EventLog::SetSink([&](const std::string& line) { events.push_back(line); });
    // The flag is static and may still be set from an earlier test in the same process.
    platform::Application::SetSplashFinished(false);
    auto splashEvents = [&] {
        int count = 0;
        for (const std::string& line : events) count += line.find("splash_finished") != std::string::npos;
        return count;
    };
    // BuildScene is not called here, so the splash is not skipped. The clock is set by hand, which
    // makes the times exact however slowly the test runs.
    for (double t : {0.0, 0.15, 0.28}) {
        now = t;
        Picture picture = Render(1);
        EXPECT_LT(Luminance(Measure(picture, {"splash", 0.1f, 0.1f, 0.9f, 0.3f}).mean), 0.6f) << t;
        EXPECT_FALSE(platform::Application::IsSplashFinished()) << t;
    }
    now = 0.5;
    Render(2);
    // The sink writes into a local vector, so it is removed before that vector goes out of scope.
    platform::EventLog::SetSink(nullptr);
    EXPECT_TRUE(platform::Application::IsSplashFinished());
    EXPECT_TRUE(renderer_->splash().Finished());
    // Two frames ran after the splash ended, yet the event must have been logged once, not once
    // per frame.
    EXPECT_EQ(splashEvents(), 1);
}

}  // namespace
}  // namespace window_test
