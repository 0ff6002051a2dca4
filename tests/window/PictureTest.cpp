/*
 * Draws whole scenes off screen and checks that the sky, floor, dialogs, text and overlays appear
 * where they belong. Most tests share a fixture that builds an engine and renderer at 540 by 960,
 * steps some frames and reads the picture back for the region checks. The last test instead runs
 * the game's executable in screenshot mode and loads the PNG it wrote. ExpectScene applies the
 * same checks to both kinds of picture, with a separate set of regions for each scene.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../../apps/diskrider/window/DesktopAdverts.h"
#include "../../apps/diskrider/window/PauseOverlay.h"
#include "platform/assets/Resources.h"
#include "PictureChecks.h"
#include "TestScene.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace window_test {
namespace {

using platform::render::Picture;

// Where the checks look in the stand-in scene and in the real main scene.
constexpr SceneRegions kTestSceneRegions{
    {"sky", 0.05f, 0.25f, 0.95f, 0.29f},
    {"floor", 0.05f, 0.62f, 0.2f, 0.78f},
    {"top dialog", 0.06f, 0.03f, 0.94f, 0.2f},
};
// The main scene's top dialog begins with a header panel across the top, under the level label.
constexpr SceneRegions kMainSceneRegions{
    {"sky", 0.05f, 0.25f, 0.95f, 0.29f},
    {"floor", 0.05f, 0.62f, 0.2f, 0.78f},
    {"top dialog", 0.06f, 0.03f, 0.94f, 0.1f},
};

// Uses expectations rather than assertions, so one run reports each region that looks wrong. The
// sky is measured first because the floor is judged by its distance from it.
void ExpectScene(const Picture& picture, const SceneRegions& regions) {
    // Counting stops at 64, and at least 17 colours are needed to pass.
    EXPECT_GT(DistinctColours(picture, 64), 16) << "the picture is (nearly) one colour";
    RegionStats sky = Measure(picture, regions.sky);
    RegionStats floor = Measure(picture, regions.floor);
    RegionStats dialog = Measure(picture, regions.topDialog);
    EXPECT_TRUE(LooksLikeSky(sky)) << Describe(regions.sky.name, sky);
    EXPECT_TRUE(LooksLikeFloor(floor, sky)) << Describe(regions.floor.name, floor);
    EXPECT_TRUE(LooksLikeDialog(dialog)) << Describe(regions.topDialog.name, dialog);
}

// Holds the window, engine and renderer for one test. The scene itself is left to the test, since
// one of them needs an empty engine.
class ScenePicture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::render::WindowSettings settings;
        settings.visible = false;
        std::string why;
        window_ = platform::render::GlWindow::Open(settings, &why);
        // The skip leaves the engine and renderer null, which is why TearDown tests the renderer
        // before using the engine.
        if (!window_) GTEST_SKIP() << "no display: " << why;
        engine_ = std::make_unique<platform::Engine>();
        renderer_ = std::make_unique<platform::render::Renderer>(*engine_, "Disk Rider");
        renderer_->splash().Skip();
        engine_->AddModule(*renderer_);
        renderer_->SetDrawableSize(540, 960);
        // Input is given the same size as the drawable, and LabelRect lays out against it too; the
        // three have to agree.
        engine_->input().SetScreenSize({540, 960});
    }
    void TearDown() override {
        if (renderer_) engine_->RemoveModule(*renderer_);
        // The renderer refers to the engine and so is destroyed before it; the window, opened
        // first, goes last.
        renderer_.reset();
        engine_.reset();
        window_.reset();
    }

    Picture Render(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
        Picture picture = window_->Read(renderer_->Area());
        // Kept for a look when a check fails.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Each call in a test writes to the same name, so the last picture is the one that
        // remains.
        platform::render::SavePng(
            picture, std::filesystem::path(::testing::TempDir()) / ("diskrider_" + name + ".png"));
        return picture;
    }

    // Gives the label's rectangle with the origin bottom-left, ready for MeasureScreenRect. A
    // missing label records a failure and yields a default rectangle, so the test carries on
    // without touching a null object.
    platform::Rect LabelRect(const char* name) {
        platform::GameObject* object = engine_->Find(std::string("TopDialog(Clone)/Panel/") + name);
        EXPECT_NE(object, nullptr) << name;
        auto rect = object ? platform::ScreenRect(*object, {540, 960}) : std::nullopt;
        return rect.value_or(platform::Rect{});
    }

    std::unique_ptr<platform::render::GlWindow> window_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::render::Renderer> renderer_;
};

TEST_F(ScenePicture, ShowsSkyFloorAndTopDialogWhereTheyBelong) {
    TestScene::Build(*engine_);
    Picture picture = Render(30);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    ExpectScene(picture, kTestSceneRegions);
    EXPECT_GT(renderer_->ShapesDrawn(), 40u);
}

TEST_F(ScenePicture, DrawsJapaneseLabelsWithRealGlyphs) {
    TestScene::Build(*engine_);
    Picture picture = Render(30);
    RegionStats label = MeasureScreenRect(picture, LabelRect(TestScene::kJapaneseLabel));
    // Too few bright pixels means no text was drawn; too many, checked next, means a filled block
    // rather than strokes.
    EXPECT_GT(label.brightFraction, 0.04f) << Describe("Japanese label", label);
    EXPECT_LT(label.brightFraction, 0.6f) << Describe("Japanese label", label);
    // Missing glyphs all draw the same box; two different characters must look different.
    EXPECT_GT(DifferentPixels(picture, LabelRect(TestScene::kGlyphA), LabelRect(TestScene::kGlyphB)), 0.05f);
}

TEST_F(ScenePicture, DrawsKoreanWithAHangulFace) {
    bool hangulFont = false;
    const platform::render::FontChainSettings fonts = platform::render::DefaultFontChain();
    // Each face lists several candidate files, and one that exists is enough to run the test.
    for (const auto& path : fonts.faces[2].files) hangulFont |= std::filesystem::exists(path);
    if (!hangulFont) GTEST_SKIP() << "no Hangul font installed (fonts-nanum or fonts-noto-cjk)";
    TestScene::Build(*engine_);
    // The characters are written as UTF-8 bytes, three to each, so the test does not depend on the
    // source file's encoding.
    for (auto [name, text] :
         {std::pair{TestScene::kGlyphA, "\xED\x83\xAD"}, std::pair{TestScene::kGlyphB, "\xEC\x8B\x9C"}}) {
        const std::string path = std::string("TopDialog(Clone)/Panel/") + name;
        platform::GameObject* label = engine_->Find(path);
        // These must be assertions, since the pointers are used straight afterwards.
        ASSERT_NE(label, nullptr) << path;
        platform::Text* textComponent = label->GetComponent<platform::Text>();
        ASSERT_NE(textComponent, nullptr) << path;
        textComponent->SetText(text);
    }
    // The new texts were set after the scene was built, so frames have to run before they can
    // show.
    Picture picture = Render(2);
    RegionStats glyph = MeasureScreenRect(picture, LabelRect(TestScene::kGlyphA));
    EXPECT_GT(glyph.brightFraction, 0.04f) << Describe("Hangul glyph", glyph);
    EXPECT_GT(DifferentPixels(picture, LabelRect(TestScene::kGlyphA), LabelRect(TestScene::kGlyphB)), 0.05f);
}

TEST_F(ScenePicture, DrawsALetterboxedPictureInAWideWindow) {
    TestScene::Build(*engine_);
    renderer_->SetDrawableSize(960, 960);
    const auto& area = renderer_->Area();
    // At 960 high the game keeps its 9:16 shape, so it is 960 * 9 / 16 = 540 wide, with (960 -
    // 540) / 2 = 210 left on each side.
    EXPECT_EQ(area.width, 540);
    EXPECT_EQ(area.x, 210);
    engine_->Frame(1.0f / 60.0f);
    // Render would read only the game area, so the whole window is read here to include the bars.
    Picture whole = window_->Read({0, 0, 960, 960});
    // The bars beside the game are dark; the game area is not.
    EXPECT_LT(Luminance(Measure(whole, {"left bar", 0.0f, 0.3f, 0.2f, 0.7f}).mean), 0.1f);
    // Columns 288 to 672 lie well inside the game area of 210 to 750, as the left bar's 0 to 192
    // lie outside it.
    EXPECT_GT(Luminance(Measure(whole, {"game", 0.3f, 0.3f, 0.7f, 0.7f}).mean), 0.3f);
}

// The desktop advert covers the whole game with its countdown, a progress bar and a close button.
TEST_F(ScenePicture, TheDesktopAdvertCoversTheGameWithItsCountdownAndCloseButton) {
    TestScene::Build(*engine_);
    double now = 0;
    // The advert reads its time from the local clock, so the test sets each moment exactly and
    // waits for nothing.
    DesktopRewardedAdverts advert([&] { return now; });
    renderer_->SetOverlay([&](platform::render::Painter& painter) { advert.Draw(painter); });
    advert.Load("unit");
    now = 1.0;
    advert.Update();
    advert.Show("unit");
    // The picture is taken 1.5 seconds after Show, while the advert is still up.
    now = 2.5;
    Picture picture = Render(1);
    EXPECT_LT(Luminance(Measure(picture, {"backdrop", 0.05f, 0.8f, 0.95f, 0.95f}).mean), 0.15f);
    RegionStats countdown = Measure(picture, {"countdown", 0.3f, 0.42f, 0.7f, 0.58f});
    EXPECT_GT(countdown.brightFraction, 0.03f) << Describe("countdown", countdown);
    // Interface rectangles count y from the bottom, hence MeasureScreenRect here and not Measure.
    platform::Rect close = DesktopRewardedAdverts::CloseButtonRect({540, 960});
    EXPECT_GT(Luminance(MeasureScreenRect(picture, close).mean), 0.5f) << "no close button";
    advert.Close();
    // The overlay callback is still installed, so this also checks that a closed advert no longer
    // covers the sky.
    picture = Render(1);
    EXPECT_GT(Luminance(Measure(picture, {"sky", 0.05f, 0.25f, 0.95f, 0.29f}).mean), 0.45f)
        << "the advert stayed";
}

TEST_F(ScenePicture, ThePauseDimsTheGameUnderAPanelWithTheLocalizedWord) {
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    TestScene::Build(*engine_);
    // Measured before the overlay is set, as the reference for the dimming: a sky at 0.7 must fall
    // below 0.42.
    const float skyBefore = Luminance(Measure(Render(1), {"sky", 0.05f, 0.25f, 0.95f, 0.29f}).mean);
    renderer_->SetOverlay([](platform::render::Painter& painter) { DrawPauseOverlay(painter); });
    Picture picture = Render(1);
    EXPECT_LT(Luminance(Measure(picture, {"sky", 0.05f, 0.25f, 0.95f, 0.29f}).mean), skyBefore * 0.6f)
        << "the game behind the pause is not dimmed";
    // The word and the hint have neighbouring bands that meet at the middle of the screen, so each
    // line of text has to be drawn on its own side.
    RegionStats word = Measure(picture, {"paused", 0.15f, 0.41f, 0.85f, 0.5f});
    EXPECT_GT(word.brightFraction, 0.03f) << Describe("paused", word);
    RegionStats hint = Measure(picture, {"hint", 0.15f, 0.5f, 0.85f, 0.59f});
    EXPECT_GT(hint.brightFraction, 0.02f) << Describe("hint", hint);
}

TEST_F(ScenePicture, StillDrawsTheSkyWithoutACamera) {
    Picture picture = Render(2);
    // No scene was built, so the whole picture, from edge to edge, is judged as sky.
    EXPECT_TRUE(LooksLikeSky(Measure(picture, {"all", 0, 0, 1, 1})));
}

// The real main scene through the executable's screenshot mode, once the scene exists.
TEST(MainScenePicture, ScreenshotShowsSkyFloorAndTopDialog) {
    if (!platform::render::HasDisplay()) GTEST_SKIP() << "no display";
    std::filesystem::path assets = DISKRIDER_ASSET_DIR;
    if (!std::filesystem::exists(assets / "Scenes" / "MainScene.json"))
        GTEST_SKIP() << "no MainScene in " << assets;
    // Removes nothing until the test ends, so the screenshot is still there when it is loaded
    // below.
    const TempDir scratch;
    std::filesystem::path out = scratch.path() / "diskrider_main.png";
    std::filesystem::path data = scratch.path() / "diskrider_window_data";
    // The paths are quoted so that spaces in them survive the shell, and the data directory is a
    // scratch one so that saved data from other runs cannot change the picture.
    std::string command = std::string("\"") + DISKRIDER_EXE + "\" --screenshot \"" + out.string() +
                          "\" --frames 30 --language Japanese --data-dir \"" + data.string() +
                          "\" > /dev/null";
    // There may be no picture to load after a failed run, so the test stops here and shows the
    // command.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    Picture picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Steps by the pitch but copies only w * 4 bytes, leaving out any padding at the end of a
        // row.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    ExpectScene(picture, kMainSceneRegions);
}

}  // namespace
}  // namespace window_test
