#include <gtest/gtest.h>

#include <vector>

#include "../../apps/diskrider/window/DesktopAdverts.h"
#include "../../apps/diskrider/window/FrameStats.h"
#include "../../apps/diskrider/window/WindowInput.h"
#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"
#include "platform/render/RunnerPose.h"
#include "platform/core/Log.h"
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

TEST(WindowPointer, MapsWindowPointsToGamePixelsWithYUp) {
    GameArea bars{210, 0, 540, 960};
    // A high-DPI window: 480 points across a 960-pixel drawable.
    EXPECT_EQ(ToGamePixels({105, 0}, {480, 480}, {960, 960}, bars), platform::Vec2(0, 960));
    EXPECT_EQ(ToGamePixels({240, 240}, {480, 480}, {960, 960}, bars), platform::Vec2(270, 480));
    EXPECT_EQ(ToGamePixels({0, 480}, {480, 480}, {960, 960}, bars), platform::Vec2(-210, 0));
    EXPECT_EQ(ToGamePixels({10, 20}, {540, 960}, {540, 960}, {0, 0, 540, 960}), platform::Vec2(10, 940));
}

TEST(ShapeMeshes, EveryTriangleFacesOutwards) {
    using platform::Shape;
    for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Capsule, Shape::Plane}) {
        platform::render::MeshData mesh = platform::render::BuildShapeMesh(shape);
        ASSERT_FALSE(mesh.indices.empty());
        int inward = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            auto& a = mesh.vertices[mesh.indices[i]].position;
            auto& b = mesh.vertices[mesh.indices[i + 1]].position;
            auto& c = mesh.vertices[mesh.indices[i + 2]].position;
            platform::Vec3 face = glm::cross(b - a, c - a);
            platform::Vec3 centre = (a + b + c) / 3.0f;
            // Convex shapes centred on the origin; the plane faces up.
            platform::Vec3 out = shape == Shape::Plane ? platform::Vec3(0, 1, 0) : centre;
            if (glm::length(face) > 1e-7f && glm::dot(face, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << static_cast<int>(shape);
    }
}

TEST(ShapeMeshes, HaveTheDocumentedSizes) {
    using platform::Shape;
    struct Case {
        Shape shape;
        platform::Vec3 extent;
    };
    for (const auto& c : std::vector<Case>{{Shape::Box, {1, 1, 1}},
                                           {Shape::Cylinder, {1, 2, 1}},
                                           {Shape::Sphere, {1, 1, 1}},
                                           {Shape::Capsule, {1, 2, 1}},
                                           {Shape::Plane, {10, 0, 10}}}) {
        platform::Vec3 low(1e9f), high(-1e9f);
        for (auto& v : platform::render::BuildShapeMesh(c.shape).vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(high[axis] - low[axis], c.extent[axis], 1e-4f)
                << static_cast<int>(c.shape) << " axis " << axis;
    }
}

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
    EXPECT_TRUE(platform::render::IsLeg("LegLeft"));
    EXPECT_TRUE(platform::render::IsRightSide("LegRight"));
    EXPECT_TRUE(platform::render::IsRightSide("leg_r"));
    EXPECT_FALSE(platform::render::IsRightSide("LegLeft"));
    EXPECT_FALSE(platform::render::IsLeg("ArmLeft"));
}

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

TEST(TextFonts, PicksTheFaceForLatinJapaneseChineseAndKorean) {
    using platform::render::Face;
    using platform::render::TextCache;
    for (auto [text, face] : std::vector<std::pair<const char*, Face>>{
             {"Level Clear!", Face::Latin},
             {"$12,345", Face::Latin},
             {"\xE2\x97\x86 120", Face::Latin},                    // ◆ is in the Latin face
             {"\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x97", Face::Cjk},  // タップ
             {"\xE7\x82\xB9\xE5\x87\xBB", Face::Cjk},              // 点击
             {"Score: \xE6\x97\xA5", Face::Cjk},
             {"\xED\x83\xAD", Face::Hangul},                // 탭
             {"\xEB\xA0\x88\xEB\xB2\xA8 1", Face::Hangul},  // 레벨 1
             {"\xE6\x97\xA5 \xED\x83\xAD", Face::Hangul},   // 日 탭
             {"\xFF\xFE broken", Face::Latin},
             {"", Face::Latin}})
        EXPECT_EQ(TextCache::FaceFor(text), face) << text;
}

// Fonts missing from the machine: each face says once which files it tried, and text in it is drawn in
// the face it falls back to, or not at all; nothing fails.
TEST(TextFonts, AMissingFontIsSaidOnceAndTextGoesOn) {
    using platform::render::TextAlign;
    using platform::render::TextCache;
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    {
        TextCache text(TextCache::FontFiles{{"/no/such/Latin.ttf"}, {"/no/such/Cjk.ttf"}, {"/no/such/Hangul.ttf"}});
        ASSERT_TRUE(text.Ready());
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(text.Get("LEVEL 1", 40, 0, TextAlign::Center), nullptr);
            EXPECT_EQ(text.Get("\xED\x83\xAD", 40, 0, TextAlign::Center), nullptr);  // 탭
        }
    }
    const auto& lines = platform::Log::Captured();
    ASSERT_EQ(lines.size(), 3u) << "one line for each face, however often it is asked for";
    EXPECT_NE(lines[0].find("DejaVu Sans"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Latin text is not drawn"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("a Hangul font"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("/no/such/Hangul.ttf"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("falls back to the Latin face"), std::string::npos) << lines[2];
    platform::Log::CaptureForTests(false);
}

TEST(FrameTimes, PercentilesUseTheNearestRank) {
    FrameStats stats;
    EXPECT_EQ(stats.Percentile(0.5), 0);
    for (int i = 100; i >= 1; --i) stats.Add(i);
    EXPECT_EQ(stats.Percentile(0.5), 50);
    EXPECT_EQ(stats.Percentile(0.99), 99);
    EXPECT_EQ(stats.Percentile(1.0), 100);
    EXPECT_EQ(stats.Percentile(0.0), 1);
}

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
    void At(double seconds) {
        now_ = seconds;
        advert_.Update();
        advert_.DeliverPending();
    }
    void LoadAndShow() {
        advert_.Load("unit");
        At(0.5);
        EXPECT_FALSE(advert_.IsReady("unit"));
        At(1.0);
        ASSERT_TRUE(advert_.IsReady("unit"));
        advert_.Show("unit");
        At(1.0);
    }

    double now_ = 0;
    DesktopRewardedAdverts advert_{[this] { return now_; }};
    std::vector<std::string> seen_;
    platform::Vec2 area_{540, 960};
};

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

TEST_F(DesktopAdvert, ShowingBeforeItLoadedFailsToDisplay) {
    advert_.Show("unit");
    At(0.1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"display_failed"}));
    EXPECT_FALSE(advert_.IsShowing());
}

}  // namespace
