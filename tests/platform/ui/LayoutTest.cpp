/*
 * Checks how anchors, pivot, size, position and scale become a rectangle, first in reference units
 * on a 1080 by 1920 canvas and then in screen pixels. Each test builds its own engine and object
 * tree, sets the layout fields and asks the layout functions for the result; no frame is run, so
 * the answers come straight from the current component values. ReferenceRect gives the first kind
 * of rectangle, and ScreenRect and FindRectCentre add the mapping to the screen.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// The ASSERT leaves only this helper when there is no rectangle, which keeps the lines below from
// reading an empty optional; the calling test then goes on. The tolerance absorbs float rounding
// from the scaling.
void ExpectRect(const std::optional<Rect>& actual, Rect expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual->min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual->max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual->max.y, expected.max.y, 1e-3f);
}

// One element placed directly on the canvas. Anchors and pivot are fractions, of the parent and of
// the element itself, with y counted from the bottom; sizes and positions are in reference units.
struct AnchorCase {
    const char* name;
    // `sizeDelta` is added to the span between the anchors, so it is the full size when the
    // anchors coincide and a negative value makes a margin when they are apart.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta;
    // Offset of the element's pivot from its anchor point, not of its corner.
    Vec2 position;
    Vec2 scale;
    Rect expected;  // reference units
};

class UiLayoutAnchors : public ::testing::TestWithParam<AnchorCase> {};

// The rectangle is built in two steps: the anchors and `sizeDelta` give the size, then the
// position and pivot place it and the scale stretches it about the pivot.
TEST_P(UiLayoutAnchors, ElementOnTheCanvas) {
    const AnchorCase& c = GetParam();
    Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& element = engine.CreateObject("element", &canvas);
    auto& rect = element.AddComponent<RectTransform>();
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    // Position and scale live in the object's transform and not in the RectTransform, so both
    // components have to be read for one rectangle.
    element.transform().SetLocalPosition({c.position.x, c.position.y, 0});
    element.transform().SetLocalScale({c.scale.x, c.scale.y, 1});

    ExpectRect(ReferenceRect(element), c.expected);
}

// TopLeftCorner: the anchor is (0, 1920), the position moves the pivot to (10, 1900), and the
// pivot is the element's top left, so 200 by 100 reaches from (10, 1800) to (210, 1900).
// StretchedWithAMargin: the size is 1080 - 40 by 1920 - 60, centred, which leaves 20 at the sides
// and 30 above and below. ScaledAboutACentredPivot: 100 by 100 becomes 200 by 50 around (540,
// 960). MirroredByANegativeScale: the element extends left from its pivot at x 200, and the result
// is still ordered with min below max.
INSTANTIATE_TEST_SUITE_P(Cases, UiLayoutAnchors,
                         ::testing::Values(AnchorCase{"CentredByDefault",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {100, 100},
                                                      {0, 0},
                                                      {1, 1},
                                                      {{490, 910}, {590, 1010}}},
                                           AnchorCase{"CentredAndMoved",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {100, 100},
                                                      {-40, 300},
                                                      {1, 1},
                                                      {{450, 1210}, {550, 1310}}},
                                           AnchorCase{"StretchedOverTheWhole",
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {1, 1},
                                                      {{0, 0}, {1080, 1920}}},
                                           AnchorCase{"StretchedWithAMargin",
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {-40, -60},
                                                      {0, 0},
                                                      {1, 1},
                                                      {{20, 30}, {1060, 1890}}},
                                           AnchorCase{"TopLeftCorner",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {200, 100},
                                                      {10, -20},
                                                      {1, 1},
                                                      {{10, 1800}, {210, 1900}}},
                                           AnchorCase{"BottomRightCorner",
                                                      {1, 0},
                                                      {1, 0},
                                                      {1, 0},
                                                      {100, 50},
                                                      {-30, 40},
                                                      {1, 1},
                                                      {{950, 40}, {1050, 90}}},
                                           AnchorCase{"BandAcrossTheTop",
                                                      {0, 1},
                                                      {1, 1},
                                                      {.5f, 1},
                                                      {0, 200},
                                                      {0, 0},
                                                      {1, 1},
                                                      {{0, 1720}, {1080, 1920}}},
                                           AnchorCase{"ScaledAboutACentredPivot",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {100, 100},
                                                      {0, 0},
                                                      {2, 0.5f},
                                                      {{440, 935}, {640, 985}}},
                                           AnchorCase{"ScaledAboutACornerPivot",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 100},
                                                      {10, 10},
                                                      {3, 3},
                                                      {{10, 10}, {310, 310}}},
                                           AnchorCase{"MirroredByANegativeScale",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 100},
                                                      {200, 0},
                                                      {-1, 1},
                                                      {{100, 0}, {200, 100}}}),
                         [](const ::testing::TestParamInfo<AnchorCase>& info) {
                             return std::string(info.param.name);
                         });

// The panel's scale shrinks its own size and everything inside it. The panel is 400 by 300 at half
// scale, so it covers 200 by 150 from (100, 200). The badge hangs on its top right corner (300,
// 350), and its 100 units become 50, giving 250 to 300 by 300 to 350.
TEST(UiLayout, ChildrenFollowTheirParentsRectangleAndScale) {
    Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = engine.CreateObject("panel", &canvas);
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetAnchorMin({0, 0});
    panelRect.SetAnchorMax({0, 0});
    panelRect.SetPivot({0, 0});
    panelRect.SetSizeDelta({400, 300});
    panel.transform().SetLocalPosition({100, 200, 0});
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject& badge = engine.CreateObject("badge", &panel);
    auto& badgeRect = badge.AddComponent<RectTransform>();
    // Anchors and pivot are all at the top right, so the badge touches the panel's corner from the
    // inside without any offset.
    badgeRect.SetAnchorMin({1, 1});
    badgeRect.SetAnchorMax({1, 1});
    badgeRect.SetPivot({1, 1});
    badgeRect.SetSizeDelta({100, 100});
    GameObject& fill = engine.CreateObject("fill", &badge);  // no RectTransform: fills its parent

    ExpectRect(ReferenceRect(panel), {{100, 200}, {300, 350}});
    ExpectRect(ReferenceRect(badge), {{250, 300}, {300, 350}});
    ExpectRect(ReferenceRect(fill), {{250, 300}, {300, 350}});

    panel.transform().SetLocalPosition({0, 0, 0});  // a tween moving the panel carries the badge along
    // Asking again after the move must give the new place, so a stored rectangle may not outlive a
    // change to a parent. The panel's corner is now (200, 150).
    ExpectRect(ReferenceRect(badge), {{150, 100}, {200, 150}});
}

// A canvas below another canvas is laid out like an ordinary element and does not start a new
// full-size area. With anchors from 0 to 0.5 it takes half of 1080 by 1920, which is 540 by 960.
TEST(UiLayout, NestedCanvasLaysOutInsideItsRoot) {
    Engine engine;
    GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& inner = engine.CreateObject("inner", &root);
    inner.AddComponent<Canvas>();
    auto& rect = inner.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});

    // The search has to go past the canvas on the object itself and return the outermost one.
    EXPECT_EQ(RootCanvasOf(inner), root.GetComponent<Canvas>());
    ExpectRect(ReferenceRect(inner), {{0, 0}, {540, 960}});
}

struct ScreenCase {
    const char* name;
    Vec2 screen;
    Rect expected;  // pixels of the element at reference [0,0]-[1080,480]
};

class UiLayoutScreen : public ::testing::TestWithParam<ScreenCase> {};

// The reference area is scaled by the same factor on both axes, the smaller of width / 1080 and
// height / 1920, and the space left over is split evenly between the two sides.
TEST_P(UiLayoutScreen, WholeReferenceFitsCentred) {
    Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& element = engine.CreateObject("element", &canvas);
    auto& rect = element.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    // A quarter of the height, 1920 * 0.25 = 480, over the full width. Touching the bottom and
    // both sides makes any bar visible in the numbers.
    rect.SetAnchorMax({1, 0.25f});
    rect.SetSizeDelta({0, 0});
    // Needed by the ScreenRect call without a size, which has to agree with the one that is given
    // the size directly.
    engine.input().SetScreenSize(GetParam().screen);

    ExpectRect(ScreenRect(element, GetParam().screen), GetParam().expected);
    ExpectRect(ScreenRect(element), GetParam().expected);
}

// LandscapeFitsTheHeight: the factor is the smaller of 1920 / 1080 and 1080 / 1920, so 0.5625. The
// reference becomes 607.5 pixels wide, each side bar is (1920 - 607.5) / 2 = 656.25, and the
// element's 480 units become 270 pixels. TallerGetsBarsAboveAndBelow: the factor is 1 and the bars
// are (2400 - 1920) / 2 = 240 high, so the element runs from 240 to 720. A width of zero or a
// negative height cannot give a factor, so the reference size is used in its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayoutScreen,
    ::testing::Values(ScreenCase{"Reference", {1080, 1920}, {{0, 0}, {1080, 480}}},
                      ScreenCase{"Double", {2160, 3840}, {{0, 0}, {2160, 960}}},
                      ScreenCase{"WiderGetsSideBars", {1440, 1920}, {{180, 0}, {1260, 480}}},
                      ScreenCase{"TallerGetsBarsAboveAndBelow", {1080, 2400}, {{0, 240}, {1080, 720}}},
                      ScreenCase{"LandscapeFitsTheHeight", {1920, 1080}, {{656.25f, 0}, {1263.75f, 270}}},
                      ScreenCase{"UnusableSizeFallsBackToTheReference", {0, -5}, {{0, 0}, {1080, 480}}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The centre is returned in screen pixels, the same units that input uses. The button's centre is
// (540 + 100, 960 - 400) = (640, 560) in reference units, and the half-size screen turns that into
// (320, 280).
TEST(UiLayout, RectCentreIsWhereAScriptedClickPresses) {
    Engine engine;
    engine.input().SetScreenSize({540, 960});
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = engine.CreateObject("button", &canvas);
    auto& rect = button.AddComponent<RectTransform>();
    // Anchors and pivot stay at their centred defaults, so the local position is the distance from
    // the middle of the canvas.
    rect.SetSizeDelta({200, 100});
    button.transform().SetLocalPosition({100, -400, 0});
    // Has no canvas above it, so the answer must be an empty optional and not a made-up point.
    GameObject& loose = engine.CreateObject("loose");

    const std::optional<Vec2> centre = FindRectCentre(button);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 320, 1e-3f);
    EXPECT_NEAR(centre->y, 280, 1e-3f);
    EXPECT_FALSE(FindRectCentre(loose).has_value()) << "an object outside any canvas has no rectangle";
}

}  // namespace
}  // namespace platform
