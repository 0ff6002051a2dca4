/*
 * Checks the calculations behind the renderer, and the process statistics, without opening a
 * window. The projection tests push world points through a matrix and compare where they land,
 * while the sky tests compare polygon areas with values worked out from the camera's angles.
 * Culling is checked against a slower test of each corner, and the mipmap, disc and process cases
 * compare results with small inputs whose answers can be found by hand. The last test also reads
 * the running process itself.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "../../apps/diskrider/window/ProcessStats.h"
#include "platform/render/Culling.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShadowProjection.h"
#include "platform/render/SkyPass.h"
#include "platform/render/UnlitShader.h"

namespace {

using platform::Color;
using platform::Mat4;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using platform::render::ShadowArea;
using platform::render::ShadowViewProjection;

// Divides by w to give normalised device coordinates, where the visible range of each axis is -1
// to 1.
Vec3 Project(const Mat4& m, Vec3 p) {
    Vec4 clip = m * Vec4(p, 1);
    return Vec3(clip) / clip.w;
}

// The scene's sun (pitch 50, yaw -30), one from straight above, and one low over the horizon.
const std::vector<Vec3> kLights = {
    Vec3(platform::EulerToQuat({50, -30, 0}) * Vec3(0, 0, 1)),
    Vec3(0, -1, 0),
    glm::normalize(Vec3(0.3f, -0.1f, 1.0f)),
};

// The light vector points the way the light travels. Moving a point along it must change only its
// depth, otherwise a shadow would land beside the place its caster covers.
TEST(ShadowProjection, APointAndEveryPointOnItsLightRayShareATexel) {
    ShadowArea area;
    Vec3 focus{0.4f, 1.2f, 3.7f};
    for (Vec3 light : kLights) {
        Mat4 m = ShadowViewProjection(light, focus, area);
        for (Vec3 p : {Vec3(0, 1, 0), Vec3(-3, 2.5f, 9), Vec3(5, 0, -4)}) {
            Vec3 caster = Project(m, p);
            Vec3 below = Project(m, p + light * 4.0f);  // further along the light: in the caster's shadow
            EXPECT_NEAR(caster.x, below.x, 1e-4f) << light.x << " " << light.y;
            EXPECT_NEAR(caster.y, below.y, 1e-4f);
            EXPECT_LT(caster.z, below.z) << "nearer the light must be nearer in the map";
            // Both depths must stay inside the map's range, or the caster or the receiver would be
            // clipped away.
            EXPECT_GT(caster.z, -1.0f);
            EXPECT_LT(below.z, 1.0f);
        }
    }
}

TEST(ShadowProjection, CoversTheAreaAroundTheFocusAndMovesByWholeTexels) {
    ShadowArea area;
    // The map spans twice the half extent, so this is one texel's width in world units: a half
    // extent of 32 on a 2048 map would give 0.03125.
    float texel = 2 * area.halfExtent / static_cast<float>(area.mapSize);
    for (Vec3 light : kLights) {
        Vec3 focus{0, 0, 10};
        Mat4 m = ShadowViewProjection(light, focus, area);
        Vec3 centre = Project(m, focus);
        // The focus need not land exactly in the centre, because the map is aligned to whole
        // texels. One texel is 2 / mapSize here, since the axis runs from -1 to 1.
        EXPECT_LT(std::abs(centre.x), 2.0f / static_cast<float>(area.mapSize));
        EXPECT_LT(std::abs(centre.y), 2.0f / static_cast<float>(area.mapSize));
        // Wherever the focus goes, the world moves across the map by whole texels only.
        Vec3 point{1.3f, 0.7f, 12.1f};
        Vec3 before = Project(m, point);
        for (float step : {0.2f, 0.45f, 1.3f, 7.77f}) {
            // The world point stays fixed while the focus moves by fractions of a texel. A shift
            // that was not a whole number of texels would make shadow edges shimmer as the camera
            // moves.
            Vec3 after = Project(
                ShadowViewProjection(light, focus + Vec3(texel * step, 0, texel * step), area), point);
            for (int axis = 0; axis < 2; ++axis) {
                // Turns a distance on the -1 to 1 axis into texels: on a 2048 map, 1/1024 is
                // exactly one.
                float texels = (after[axis] - before[axis]) * static_cast<float>(area.mapSize) / 2;
                EXPECT_NEAR(texels, std::round(texels), 1e-2f) << step;
            }
        }
    }
    // From above, the map lies on the floor: one texel is one texel of ground along x and z.
    Mat4 top = ShadowViewProjection(Vec3(0, -1, 0), Vec3(0), area);
    // A point one half extent from the focus lands on the map's edge, with world x along the map's
    // x and world z along its y.
    EXPECT_NEAR(Project(top, Vec3(area.halfExtent, 0, 0)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Project(top, Vec3(0, 0, area.halfExtent)).y, 1.0f, 1e-5f);
}

// Maps screen positions back to the world for a camera 7 above the ground with a 70 degree
// vertical view; positive pitch looks down.
Mat4 InverseViewProjection(float pitchDegrees) {
    Vec3 eye{0, 7, -9};
    Mat4 view = platform::render::ViewMatrix(eye, platform::EulerToQuat({pitchDegrees, 0, 0}));
    Mat4 projection = glm::perspective(glm::radians(70.0f), 540.0f / 960.0f, 0.3f, 400.0f);
    return glm::inverse(projection * view);
}

// The shoelace formula, with the last corner joined to the first. For the full screen square each
// edge adds 2, so twice the area is 8 and the result 4. The absolute value accepts either winding,
// and an empty polygon gives 0.
float Area(const std::vector<Vec2>& polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

TEST(SkyPass, ShadesOnlyThePartOfTheScreenAboveTheHorizon) {
    struct Case {
        float pitch;  // degrees, positive looks down
        float area;   // of the screen's 4 in normalised device coordinates
    };
    // Looking level puts the horizon at mid-screen, for half of the 4. Looking straight down shows
    // no sky. At 80 degrees up, even the lower edge, 35 degrees below the centre, is above the
    // horizon.
    for (const Case& c : std::vector<Case>{{0, 2}, {90, 0}, {-80, 4}}) {
        std::vector<Vec2> sky = platform::render::SkyPolygon(InverseViewProjection(c.pitch), {0, 7, -9});
        EXPECT_NEAR(Area(sky), c.area, 1e-3f) << c.pitch;
    }
    // The main scene's camera looks 25 degrees down: the horizon is level, two thirds up the screen.
    std::vector<Vec2> sky = platform::render::SkyPolygon(InverseViewProjection(25), {0, 7, -9});
    // The loop over the corners would pass without checking anything if the polygon were empty.
    ASSERT_FALSE(sky.empty());
    // The horizon's height is tan(25) over the tangent of half the field of view, about 0.466 /
    // 0.700 = 0.666. The sky above it then covers 2 * (1 - 0.666), or about 0.67.
    float expected = std::tan(glm::radians(25.0f)) / std::tan(glm::radians(35.0f));
    for (Vec2 corner : sky) EXPECT_GE(corner.y, expected - 1e-3f);
    EXPECT_NEAR(Area(sky), 2 * (1 - expected), 1e-3f);
}

TEST(SkyPass, ClipsPolygonsAndColoursByHeight) {
    std::vector<Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The three numbers a, b and c keep the side where a*x + b*y + c is at least 0. With (0, 1,
    // -2) that is y >= 2, which no part of the square reaches.
    EXPECT_NEAR(Area(platform::render::ClipPolygon(square, 1, 0, 0)), 2, 1e-5f);  // x >= 0
    EXPECT_NEAR(Area(platform::render::ClipPolygon(square, 1, 1, 0)), 2, 1e-5f);  // a diagonal
    EXPECT_TRUE(platform::render::ClipPolygon(square, 0, 1, -2).empty());         // y >= 2
    EXPECT_NEAR(Area(platform::render::ClipPolygon(square, 0, 1, 5)), 4, 1e-5f);  // all of it

    Color top{0, 0, 1, 1}, horizon{1, 1, 1, 1};
    using platform::render::SkyColor;
    // The top colour has no red and the horizon has full red, so red alone tells how far a
    // direction is blended towards the horizon.
    EXPECT_EQ(SkyColor({0, 1, 0}, top, horizon).b, 1);
    EXPECT_EQ(SkyColor({0, 1, 0}, top, horizon).r, 0);
    EXPECT_EQ(SkyColor({0, 0, 1}, top, horizon).r, 1);
    EXPECT_EQ(SkyColor({0, -1, 1}, top, horizon).r, 1);  // below the horizon: the horizon colour
    // A zero vector has no direction and must still give a proper colour, not NaN.
    EXPECT_EQ(SkyColor({0, 0, 0}, top, horizon).r, 1);
    float low = SkyColor({0, 0.1f, 1}, top, horizon).r, high = SkyColor({0, 0.3f, 1}, top, horizon).r;
    // The higher direction must be nearer the top colour, so it has less red.
    EXPECT_GT(low, high);
}

TEST(Culling, LeavesOutOnlyBoxesWhollyBeyondOnePlaneOfTheView) {
    using platform::render::FrustumOf;
    using platform::render::OutsideFrustum;
    // The game's camera looks along +z: the view mirrors z, as the scene renderer's does.
    const Mat4 view = platform::render::ViewMatrix(Vec3(0, 2, 0), platform::Quat(1, 0, 0, 0));
    // Half the view's width is tan(30) * 9/16, about 0.325 for each unit of distance, or 3.25 at z
    // = 10.
    const Mat4 viewProjection = glm::perspective(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 100.0f) * view;
    const auto frustum = FrustumOf(viewProjection);
    struct Case {
        const char* what;
        Mat4 model;
        bool outside;
    };
    const Mat4 none(1);
    // The boxes are one unit across before their transform. The far box starts at 101.5, past the
    // plane at 100, while the long one spans 99 to 109 and reaches back in. The turned box has its
    // corner at 3.9 - 0.71 = 3.19, just inside 3.25. The sheared one is centred at x = 20, but its
    // far face lies at x = 0.
    const Case cases[] = {
        {"in front", glm::translate(none, Vec3(0, 2, 10)), false},
        {"behind the eye", glm::translate(none, Vec3(0, 2, -5)), true},
        {"across the near plane", glm::translate(none, Vec3(0, 2, 0.2f)), false},
        {"beyond the far plane", glm::translate(none, Vec3(0, 2, 102)), true},
        {"a long box reaching back in", glm::scale(glm::translate(none, Vec3(0, 2, 104)), Vec3(1, 1, 10)), false},
        {"far to the side", glm::translate(none, Vec3(40, 2, 10)), true},
        {"turned so its corner reaches the edge",
         glm::rotate(glm::translate(none, Vec3(3.9f, 2, 10)), glm::radians(45.0f), Vec3(0, 1, 0)), false},
        {"sheared into view", Mat4(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(-40, 0, 1, 0), Vec4(20, 2, 10, 1)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutsideFrustum(frustum, c.model, Vec3(0), Vec3(0.5f)), c.outside) << c.what;
        // Outside means every corner lies beyond one and the same clip plane.
        bool allBeyondOne = false;
        // Works out the answer independently from the corners: two sides on each of three axes
        // give the six clip planes, and the search ends once one plane has all eight corners
        // beyond it.
        for (int axis = 0; axis < 3 && !allBeyondOne; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                bool all = true;
                for (int corner = 0; corner < 8; ++corner) {
                    // Each bit of the corner number picks a side on one axis: corner 5, binary
                    // 101, is +x, -y, +z.
                    Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
                    Vec4 clip = viewProjection * c.model * Vec4(local, 1);
                    all = all && side * clip[axis] > clip.w;
                }
                allBeyondOne = allBeyondOne || all;
            }
        // Holds the table to the same definition, so a wrong expected value in a case shows up as
        // well.
        EXPECT_EQ(allBeyondOne, c.outside) << c.what;
    }
}

TEST(Mipmaps, HalvesByAveragingAndFoldsAnOddEdgeIn) {
    struct Case {
        int width, height;
        std::vector<std::uint8_t> alpha;  // one channel shown; the others are the same
        int halfWidth, halfHeight;
        std::vector<std::uint8_t> expected;
    };
    // The 2 by 2 case averages to 400 / 4 = 100. Three pixels in a row halve to one, and the odd
    // third joins the average: (30 + 60 + 90) / 3 = 60. A single pixel cannot shrink further and
    // stays as it is.
    const std::vector<Case> cases = {
        {2, 2, {0, 100, 200, 100}, 1, 1, {100}},
        {3, 1, {30, 60, 90}, 1, 1, {60}},
        {4, 1, {0, 10, 100, 200}, 2, 1, {5, 150}},
        {1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba;
        for (std::uint8_t value : c.alpha) rgba.insert(rgba.end(), {value, value, value, value});
        int w = 0, h = 0;
        std::vector<std::uint8_t> half = platform::render::HalveRgba(rgba, c.width, c.height, w, h);
        EXPECT_EQ(w, c.halfWidth);
        EXPECT_EQ(h, c.halfHeight);
        ASSERT_EQ(half.size(), c.expected.size() * 4);
        // Only the fourth byte of each pixel, the alpha, is compared.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(half[i * 4 + 3], c.expected[i]) << i;
    }
}

TEST(RoundedCorners, TheDiscIsSolidInsideClearOutsideAndSymmetric) {
    for (int size : {4, 28, 62}) {
        std::vector<unsigned char> disc = platform::render::DiscCoverage(size);
        // The coverage is one byte per pixel, stored row by row.
        auto at = [&](int x, int y) { return disc[static_cast<std::size_t>(y) * size + x]; };
        EXPECT_EQ(at(size / 2, size / 2), 255) << size;
        EXPECT_EQ(at(0, 0), 0) << size;
        // Compares each pixel with the one half a turn away. The assertion stops at the first
        // mismatch instead of printing one for each pixel.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) ASSERT_EQ(at(x, y), at(size - 1 - x, size - 1 - y)) << size;
        // The middles of the left and top edges must match, which a shape stretched along one axis
        // could fail although it passes the half turn.
        EXPECT_EQ(at(0, size / 2), at(size / 2, 0)) << size;
    }
}

TEST(ProcessStats, ReadTheStartTimeAndThePeakMemoryFromProc) {
    struct Case {
        const char* line;
        std::optional<unsigned long long> ticks;
    };
    // The start time is field 22 of the stat line, the 20th after the closing parenthesis of the
    // name. As the name may contain parentheses, counting has to begin after the last one. Cut
    // lines and a value such as 5x5 must give nothing, not a partial number.
    const std::vector<Case> cases = {
        {"4242 (diskrider) S 1 4242 4242 0 -1 4194304 150 0 0 0 1 2 0 0 20 0 16 0 987654 123 45", 987654},
        // The command name may hold spaces and parentheses of its own.
        {"7 (odd) name) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 55 1 1", 55},
        {"7 (cut) R 1 7", std::nullopt},
        {"no parentheses at all", std::nullopt},
        {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5x5 1 1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StartTicksFromStat(c.line), c.ticks) << c.line;
    // VmHWM is the peak resident size, given in kB and returned in bytes: 1234 * 1024 = 1263616.
    // VmPeak counts virtual memory and must not be mistaken for it.
    EXPECT_EQ(PeakResidentFromStatus("Name:\tx\nVmPeak:\t  9000 kB\nVmHWM:\t    1234 kB\nVmRSS:\t 1000 kB\n"),
              1234ull * 1024);
    EXPECT_EQ(PeakResidentFromStatus("Name:\tx\nVmRSS:\t 1000 kB\n"), std::nullopt);
    // The label is there but has no digits, which must read as nothing and not as 0.
    EXPECT_EQ(PeakResidentFromStatus("VmHWM:\t kB\n"), std::nullopt);
    // An unreadable value becomes 0 and fails here. The limits are wide because the real figures
    // differ between machines.
    EXPECT_GT(PeakResidentBytes().value_or(0), 1024u * 1024u);
    double age = ProcessAgeSeconds();
    EXPECT_GT(age, 0.0);
    EXPECT_LT(age, 24 * 3600.0);
}

}  // namespace
