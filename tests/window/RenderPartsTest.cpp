/*
 * Checks the drawing and input helpers around the game window, largely as tables of inputs and
 * expected results: fitting the play area, pointer mapping, shape meshes, runner poses, font
 * choice, frame time percentiles and desktop adverts. The font tests depend on order, since
 * SDL_ttf must outlive the fonts it opened and log capture is a switch shared by the whole
 * program. The advert tests share a fixture whose clock is a plain number: a test moves the time,
 * lets the advert update and deliver its events, then compares the event names collected so far.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../../apps/diskrider/window/DesktopAdverts.h"
#include "../../apps/diskrider/window/FrameStats.h"
#include "../../apps/diskrider/window/WindowInput.h"
#include "platform/core/Log.h"
#include "platform/render/FontChain.h"
#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"
#include "platform/render/RunnerPose.h"
#include "platform/render/TextCache.h"

namespace {

using platform::render::GameArea;
using platform::render::LetterboxArea;

TEST(Letterbox, FitsTheLargestPortraitAreaAndCentresIt) {
    struct Case {
        int width, height;
        GameArea expected;
    };
    const std::vector<Case> cases = {
        {540, 960, {0, 0, 540, 960}},
        {1080, 1920, {0, 0, 1080, 1920}},
        {960, 960, {210, 0, 540, 960}},
        {540, 1200, {0, 120, 540, 960}},
        {1920, 1080, {656, 0, 607, 1080}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        GameArea area = LetterboxArea(c.width, c.height);
        EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(area.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(area.height, c.expected.height) << c.width << "x" << c.height;
    }
}

// A point is scaled from window points to drawable pixels, moved by the bar's offset and then
// flipped. In the first case (105, 0) doubles to (210, 0), loses the 210-pixel bar and, being at
// the top of a 960-pixel area, ends as (0, 960).
TEST(WindowPointer, MapsWindowPointsToGamePixelsWithYUp) {
    GameArea bars{210, 0, 540, 960};
    // A high-DPI window: 480 points across a 960-pixel drawable.
    EXPECT_EQ(ToGamePixels({105, 0}, {480, 480}, {960, 960}, bars), platform::Vec2(0, 960));
    EXPECT_EQ(ToGamePixels({240, 240}, {480, 480}, {960, 960}, bars), platform::Vec2(270, 480));
    // A point on a bar is not clamped: 0 * 2 - 210 = -210 stays outside the area, so it can be
    // told from one on the game's edge. The bottom of the window gives y = 960 - 480 * 2 = 0.
    EXPECT_EQ(ToGamePixels({0, 480}, {480, 480}, {960, 960}, bars), platform::Vec2(-210, 0));
    // With one pixel to a point and no bars, just the flip is left: 960 - 20 = 940.
    EXPECT_EQ(ToGamePixels({10, 20}, {540, 960}, {540, 960}, {0, 0, 540, 960}), platform::Vec2(10, 940));
}

// The order of a triangle's corners decides which way its normal points. One wound the wrong way
// would disappear wherever back faces are culled, so the cross product of its edges has to point
// away from the solid.
TEST(ShapeMeshes, EveryTriangleFacesOutwards) {
    using platform::Shape;
    // Kinds 0 to 4 are cast straight to Shape, so the loop leans on the enum's order, with the
    // plane at 4. Kinds 5 and 6 reuse Sphere and Cylinder but go to the coarse builder.
    for (int kind = 0; kind <= 6; ++kind) {
        // The five shapes, and last the coarse sphere and cylinder drawn for those a few pixels across.
        const auto shape = kind == 5 ? Shape::Sphere : kind == 6 ? Shape::Cylinder : static_cast<Shape>(kind);
        platform::render::MeshData mesh = kind >= 5 ? platform::render::BuildCoarseShape(shape)
                                                    : platform::render::BuildShapeMesh(shape);
        // A mesh without indices would give the loop below nothing to count and pass unnoticed.
        ASSERT_FALSE(mesh.indices.empty());
        int inward = 0;
        // Indices are read as separate triangles, three at a time, not as a strip, so their number
        // has to be a multiple of three.
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            auto& a = mesh.vertices[mesh.indices[i]].position;
            auto& b = mesh.vertices[mesh.indices[i + 1]].position;
            auto& c = mesh.vertices[mesh.indices[i + 2]].position;
            platform::Vec3 face = glm::cross(b - a, c - a);
            // In a convex solid around the origin, a face's centre also serves as its outward
            // direction. That fails for the plane: its centres lie in the plane itself, at right
            // angles to the normal, and the dot product would be 0 whichever way it faced.
            platform::Vec3 centre = (a + b + c) / 3.0f;
            // Convex shapes centred on the origin; the plane faces up.
            platform::Vec3 out = kind == 4 ? platform::Vec3(0, 1, 0) : centre;
            // A triangle with next to no area has no dependable normal and is passed over. A dot
            // product of exactly 0 counts as inward, so a face turned edge-on fails as well.
            if (glm::length(face) > 1e-7f && glm::dot(face, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << kind;
    }
    // Both meshes spend three indices on a triangle, so this asks the coarse sphere to use less
    // than a third of the full one's triangles.
    EXPECT_LT(platform::render::BuildCoarseShape(Shape::Sphere).indices.size(),
              platform::render::BuildShapeMesh(Shape::Sphere).indices.size() / 3);
}

// Sizes are in the mesh's own units: cylinder and capsule are 1 across and 2 high, the plane is 10
// by 10 and flat. The coarse meshes must fill the same box as the full ones, or an object would
// change size when one replaces the other.
TEST(ShapeMeshes, HaveTheDocumentedSizes) {
    using platform::Shape;
    struct Case {
        Shape shape;
        platform::Vec3 extent;
        bool coarse = false;
    };
    for (const auto& c : std::vector<Case>{{Shape::Box, {1, 1, 1}},
                                           {Shape::Cylinder, {1, 2, 1}},
                                           {Shape::Sphere, {1, 1, 1}},
                                           {Shape::Capsule, {1, 2, 1}},
                                           {Shape::Plane, {10, 0, 10}},
                                           {Shape::Sphere, {1, 1, 1}, true},
                                           {Shape::Cylinder, {1, 2, 1}, true}}) {
        // The bounds start inside out so that the first vertex replaces both. A mesh without
        // vertices would keep them, giving an extent of about -2e9 and a failure.
        platform::Vec3 low(1e9f), high(-1e9f);
        const platform::render::MeshData mesh =
            c.coarse ? platform::render::BuildCoarseShape(c.shape) : platform::render::BuildShapeMesh(c.shape);
        for (auto& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(high[axis] - low[axis], c.extent[axis], 1e-4f)
                << static_cast<int>(c.shape) << " axis " << axis;
    }
}

// Several state names share one pose, so differently named animators can drive the same figure. An
// empty name falls back to Idle.
TEST(RunnerPoses, FollowTheAnimatorStateNames) {
    using platform::render::PoseKind;
    using platform::render::PoseOf;
    for (auto [state, kind] :
         std::vector<std::pair<const char*, PoseKind>>{{"Idle", PoseKind::Idle},
                                                       {"Run", PoseKind::Running},
                                                       {"Running", PoseKind::Running},
                                                       {"Air", PoseKind::Air},
                                                       {"InAir", PoseKind::Air},
                                                       {"Jump", PoseKind::Air},
                                                       {"Stop", PoseKind::Stopped},
                                                       {"Cheer", PoseKind::Stopped},
                                                       {"Open", PoseKind::UmbrellaOpen},
                                                       {"Closed", PoseKind::UmbrellaClosed},
                                                       {"", PoseKind::Idle}})
        EXPECT_EQ(PoseOf(state), kind) << state;
    // Being a leg and being on the right are separate questions about a part's name, and the side
    // is recognised both in "LegRight" and in the short form "leg_r".
    EXPECT_TRUE(platform::render::IsLeg("LegLeft"));
    EXPECT_TRUE(platform::render::IsRightSide("LegRight"));
    EXPECT_TRUE(platform::render::IsRightSide("leg_r"));
    EXPECT_FALSE(platform::render::IsRightSide("LegLeft"));
    EXPECT_FALSE(platform::render::IsLeg("ArmLeft"));
}

// Spread runs from 0, folded, to 1, open, and follows from the pose and the seconds spent in it.
// Opening is halfway at 0.15 s and is held at 1 by 5 s instead of growing on; closing runs from 1
// back to 0. Idle, which is not an umbrella pose, gives 1 from the start.
TEST(RunnerPoses, AnUmbrellaFoldsAndSpreadsOverAShortMoment) {
    using platform::render::PoseContext;
    using platform::render::PoseKind;
    using platform::render::UmbrellaSpread;
    struct Case {
        PoseKind kind;
        float time;
        float spread;
    };
    for (const Case& c :
         {Case{PoseKind::UmbrellaOpen, 0.0f, 0.0f}, Case{PoseKind::UmbrellaOpen, 0.15f, 0.5f},
          Case{PoseKind::UmbrellaOpen, 5.0f, 1.0f}, Case{PoseKind::UmbrellaClosed, 0.0f, 1.0f},
          Case{PoseKind::UmbrellaClosed, 5.0f, 0.0f}, Case{PoseKind::Idle, 0.0f, 1.0f}})
        EXPECT_NEAR(UmbrellaSpread(PoseContext{c.kind, c.time}), c.spread, 1e-4f)
            << static_cast<int>(c.kind) << " at " << c.time;
    EXPECT_TRUE(platform::render::IsCanopy("CanopyBand"));
    EXPECT_FALSE(platform::render::IsCanopy("Shaft"));
}

// Glyph by glyph: Latin from DejaVu, Japanese and Chinese from Droid Sans Fallback, Hangul from the
// Hangul face, whatever the rest of the text is.
TEST(TextFonts, PicksTheFaceForLatinJapaneseChineseAndKoreanGlyphByGlyph) {
    platform::render::FontChainSettings settings = platform::render::DefaultFontChain();
    // With fontconfig on, some other installed font might supply a glyph the listed faces lack,
    // and the result would depend on the machine.
    settings.useFontconfig = false;
    for (const auto& face : settings.faces) {
        bool any = false;
        // One existing file out of a face's candidates is enough. If a face has none the test is
        // skipped, because that says something about the machine and not about the code.
        for (const auto& path : face.files) any |= std::filesystem::exists(path);
        if (!any) GTEST_SKIP() << face.name << " is not installed";
    }
    // SDL_ttf has to be running before the chain opens fonts. The chain lives in its own block so
    // that it is destroyed before TTF_Quit.
    ASSERT_EQ(TTF_Init(), 0);
    {
        platform::render::FontChain chain(settings);
        ASSERT_EQ(chain.FaceCount(), 3u);
        // FaceFor answers with a position in the chain, so these numbers follow the order of the
        // default faces; -1 means that no face has the glyph.
        constexpr int kLatin = 0, kCjk = 1, kHangul = 2;
        for (auto [codePoint, face] : std::vector<std::pair<char32_t, int>>{{U'L', kLatin},
                                                                            {U'$', kLatin},
                                                                            {U'1', kLatin},
                                                                            {U'\u25C6', kLatin},  // ◆
                                                                            {U'\u00ED', kLatin},  // í
                                                                            {U'\u30BF', kCjk},
                                                                            {U'\u30C3', kCjk},  // タッ
                                                                            {U'\u70B9', kCjk},
                                                                            {U'\u65E5', kCjk},  // 点 日
                                                                            {U'\uFF01', kCjk},  // ！
                                                                            {U'\uD0ED', kHangul},
                                                                            {U'\uB808', kHangul},  // 탭 레
                                                                            {U'\U0010FFFD', -1}})  // nobody's
            EXPECT_EQ(chain.FaceFor(codePoint), face) << static_cast<std::uint32_t>(codePoint);
    }
    TTF_Quit();
}

// Fonts missing from the machine: each face says once which files it tried, and its glyphs come from
// the faces after it or from fontconfig, so the text goes on; with fontconfig off as well nothing is
// drawn, and nothing fails.
TEST(TextFonts, AMissingFontIsSaidOnceAndTextGoesOn) {
    using platform::render::TextCache;
    // The same missing files are tried with and without fontconfig, and a fresh cache in each pass
    // keeps the first from using up the second's messages.
    for (bool fontconfig : {true, false}) {
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        platform::render::FontChainSettings fonts;
        fonts.faces = {{"DejaVu Sans", {"/no/such/Latin.ttf"}},
                       {"Droid Sans Fallback", {"/no/such/Cjk.ttf"}},
                       {"a Hangul font", {"/no/such/Hangul.ttf", "/no/such/Hangul-Regular.ttf"}}};
        fonts.useFontconfig = fontconfig;
        {
            // Three frames of two strings make six layouts through one cache. A failed face has to
            // be remembered, or the log would gain lines with each frame.
            TextCache text(fonts);
            for (int frame = 0; frame < 3; ++frame) {
                for (const char* shown : {"LEVEL 1", "\xED\x83\xAD"}) {  // 탭
                    // Width tells whether anything was laid out: above 0 when fontconfig steps in,
                    // 0 when no font is left.
                    TextCache::Lines laid = text.LayOut(shown, 40, 0);
                    EXPECT_EQ(laid.width > 0, fontconfig)
                        << shown << (fontconfig ? " is blank" : " was drawn");
                }
            }
        }
        // The lines are copied after the cache is gone, so whatever it logged up to its end is
        // included. Capture is switched off before the checks because a failing ASSERT leaves the
        // test at once and would otherwise leave it on for later tests.
        const std::vector<std::string> lines = platform::Log::Captured();
        platform::Log::CaptureForTests(false);
        std::vector<std::string> missing;
        for (const auto& line : lines)
            if (line.find("cannot be opened") != std::string::npos) missing.push_back(line);
        ASSERT_EQ(missing.size(), 3u) << "one line for each face, however often it is asked for";
        EXPECT_NE(missing[0].find("DejaVu Sans"), std::string::npos) << missing[0];
        EXPECT_NE(missing[0].find("/no/such/Latin.ttf"), std::string::npos) << missing[0];
        EXPECT_NE(missing[2].find("a Hangul font"), std::string::npos) << missing[2];
        EXPECT_NE(missing[2].find("/no/such/Hangul.ttf, /no/such/Hangul-Regular.ttf"), std::string::npos)
            << missing[2];
        // The message mentions fontconfig exactly when it is there to help.
        EXPECT_EQ(missing[0].find("fontconfig") != std::string::npos, fontconfig) << missing[0];
        EXPECT_EQ(lines.size(), fontconfig ? 3u : 4u)
            << "without any face, one line more says text is not drawn";
    }
}

// The fraction times the count, rounded up, is a place in the sorted samples, so the answer is a
// recorded value and not a blend: 0.5 of 100 samples gives 50, not 50.5. Fraction 0 would be place
// 0 and takes the first sample instead. Samples go in from 100 down to 1, so order of arrival must
// not matter, and no samples give 0.
TEST(FrameTimes, PercentilesUseTheNearestRank) {
    FrameStats stats;
    EXPECT_EQ(stats.Percentile(0.5), 0);
    for (int i = 100; i >= 1; --i) stats.Add(i);
    EXPECT_EQ(stats.Percentile(0.5), 50);
    EXPECT_EQ(stats.Percentile(0.99), 99);
    EXPECT_EQ(stats.Percentile(1.0), 100);
    EXPECT_EQ(stats.Percentile(0.0), 1);
}

// Runs the advert against a clock kept in now_, so seconds pass without waiting. Events are stored
// by name in the order they arrive, which lets a test compare the whole sequence and so also
// notice an event that should not have come.
class DesktopAdvert : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto event : {platform::AdvertEvent::Loaded, platform::AdvertEvent::DisplayFailed,
                           platform::AdvertEvent::Displayed, platform::AdvertEvent::ReceivedReward,
                           platform::AdvertEvent::Hidden})
            advert_.Subscribe(event, [this](const platform::AdvertEventInfo& info) {
                seen_.push_back(platform::AdvertEventName(info.event));
            });
    }
    // The clock moves first because the advert reads it while updating. Delivery comes last, so
    // what this update raised is in seen_ when the step returns.
    void At(double seconds) {
        now_ = seconds;
        advert_.Update();
        advert_.DeliverPending();
    }
    // Loading starts at 0 and is unfinished at 0.5 but done at 1.0. The second step to 1.0 lets no
    // time pass; it is there to deliver the event of being displayed. Viewing time in the tests
    // therefore counts from 1.0.
    void LoadAndShow() {
        advert_.Load("unit");
        At(0.5);
        EXPECT_FALSE(advert_.IsReady("unit"));
        At(1.0);
        ASSERT_TRUE(advert_.IsReady("unit"));
        advert_.Show("unit");
        At(1.0);
    }

    // Declared ahead of advert_, whose clock function reads it, so that it already has a value
    // when the advert is built.
    double now_ = 0;
    DesktopRewardedAdverts advert_{[this] { return now_; }};
    std::vector<std::string> seen_;
    platform::Vec2 area_{540, 960};
};

// Shown at 1.0, the advert has not paid out at 5.9 but has by 6.0, after five seconds of viewing.
// The reward has to arrive before "hidden", so that a game resuming on that event already knows of
// it. A shown advert is used up and no longer counts as ready.
TEST_F(DesktopAdvert, WatchedToTheEndRewardsBeforeHiding) {
    LoadAndShow();
    At(5.9);
    EXPECT_EQ(seen_, (std::vector<std::string>{"loaded", "displayed"}));
    At(6.0);
    advert_.Close();
    At(6.1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"loaded", "displayed", "received_reward", "hidden"}));
    EXPECT_FALSE(advert_.IsReady("unit"));
}

// At 3.0 just two seconds have been watched. Pressing and releasing on the button closes the
// advert, and the jump to 10.0 goes well past 6.0, when the reward would have been due, to show
// that closing cancelled it.
TEST_F(DesktopAdvert, ClosedEarlyWithItsButtonGivesNoReward) {
    LoadAndShow();
    At(3.0);
    platform::Vec2 close = DesktopRewardedAdverts::CloseButtonRect(area_).Centre();
    EXPECT_TRUE(advert_.PointerDown({270, 480}, area_));  // presses elsewhere are swallowed
    EXPECT_TRUE(advert_.PointerUp({270, 480}, area_));
    EXPECT_TRUE(advert_.IsShowing());
    EXPECT_TRUE(advert_.PointerDown(close, area_));
    EXPECT_TRUE(advert_.PointerUp(close, area_));
    At(10.0);
    EXPECT_FALSE(advert_.IsShowing());
    EXPECT_EQ(seen_, (std::vector<std::string>{"loaded", "displayed", "hidden"}));
    EXPECT_FALSE(advert_.PointerDown(close, area_));  // closed: the game has the pointer again
}

// A request that cannot be met is answered with an event and not with silence, so a game waiting
// for the outcome is not left hanging.
TEST_F(DesktopAdvert, ShowingBeforeItLoadedFailsToDisplay) {
    advert_.Show("unit");
    At(0.1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"display_failed"}));
    EXPECT_FALSE(advert_.IsShowing());
}

}  // namespace
