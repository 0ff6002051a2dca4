/*
 * Drives the event system with scripted presses and checks which button hears which events, and in
 * what order. A press, a release or a plain frame runs one engine frame, so whatever that frame
 * delivers is already in the scene's `heard` list when the helper returns, and most tests compare
 * that list as a whole. Two parameterized suites vary one setup each: which of two overlapping
 * buttons takes a press, and how screen pixels map to the canvas. The last test skips input and
 * queries the event system directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiTestScene.h"

namespace platform::test {
namespace {

using Heard = std::vector<std::string>;

// A tap takes two frames, so down carries the time of the press frame, while up and click share
// the time of the release frame. Matching the whole list also proves that nothing arrives twice.
TEST(UiEvents, TapSendsDownUpAndClickWithRealtimeStamps) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    std::vector<double> times;
    auto stamp = [&](const PointerEvent& event) { times.push_back(event.time); };
    button.OnPointerDown().Add(stamp);
    button.OnPointerUp().Add(stamp);
    button.OnClick().Add(stamp);

    ui.Frame();
    ui.Press({150, 150});
    // Has to be read before the next frame runs, because the event time is compared for equality
    // with the clock of the frame that delivered it.
    const double pressedAt = ui.engine.Realtime();
    EXPECT_TRUE(button.IsPressed());
    // Holds the button for one more frame, which must add nothing to `heard`.
    ui.Frame();
    ui.Release({160, 140});
    const double releasedAt = ui.engine.Realtime();

    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok", "click:ok"}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times[0], pressedAt);
    EXPECT_DOUBLE_EQ(times[1], releasedAt);
    EXPECT_DOUBLE_EQ(times[2], releasedAt);
    EXPECT_GT(releasedAt, pressedAt);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(ui.events.PressedButton().IsAlive());
}

// The pressed button keeps the gesture until release: it gets the pointer-up wherever the pointer
// is by then, and no other button joins in. The point (650, 650) lies on "other", which spans 600
// to 800 by 600 to 700, so a release sent to whatever is under the pointer would show up in the
// list.
TEST(UiEvents, ReleaseAwayFromTheButtonSendsPointerUpButNoClick) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    ui.AddButton(canvas, "other", {600, 600}, {200, 100});

    ui.Press({150, 150});
    // The move is only queued here; the frame after it is what updates the pressed look.
    ui.engine.input().PushMove({650, 650});
    ui.Frame();
    EXPECT_FALSE(button.IsPressed()) << "the pressed look follows the pointer";
    ui.Release({650, 650});

    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok"})) << "the button under the release hears nothing";
}

// A cancel carries no position, so the pointer-up goes to the button that was pressed. There is no
// click even though the pointer never left the button.
TEST(UiEvents, CanceledPressSendsPointerUpButNoClick) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    ui.AddButton(canvas, "ok", {100, 100}, {200, 100});

    ui.Press({150, 150});
    ui.engine.input().PushCancel();
    ui.Frame();

    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok"}));
}

// A hit on an image without a button of its own is passed up the parents to the nearest button.
// The icon spans 150 to 250 on both axes and the button 100 to 300 by 100 to 200, so (170, 170) is
// on both while (170, 230) is on the icon alone. In the second case down and up still arrive
// through the child, but the click does not.
TEST(UiEvents, PressOnAChildReachesTheButton) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    // The icon pokes out above the button's own rectangle.
    GameObject& icon = ui.AddImage(button.gameObject(), "icon", {50, 50}, {100, 100});
    GameObject& label = ui.engine.CreateObject("label", &icon);
    label.AddComponent<Text>().SetText("OK");

    ui.Tap({170, 170});
    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok", "click:ok"}));

    ui.heard.clear();
    ui.Tap({170, 230});  // on the icon, outside the button's rectangle
    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok"}));
}

// Two overlapping buttons, "low" built first; the case may rearrange them before the press.
struct OverlapCase {
    const char* name;
    // Runs after both buttons exist and before the tap, so it can move, hide or cover either of
    // them.
    std::function<void(UiScene&, Button& low, Button& high)> arrange;
    // The complete list for one tap; an empty list means that neither button heard anything.
    Heard expected;
};

class UiEventsOverlap : public ::testing::TestWithParam<OverlapCase> {};

// "low" spans 100 to 400 and "high" 200 to 500 on both axes, so the tap at (250, 250) is inside
// both and only the stacking rules decide who hears it.
TEST_P(UiEventsOverlap, TopmostTakesThePress) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& low = ui.AddButton(canvas, "low", {100, 100}, {300, 300});
    Button& high = ui.AddButton(canvas, "high", {200, 200}, {300, 300});
    GetParam().arrange(ui, low, high);

    ui.Tap({250, 250});
    EXPECT_EQ(ui.heard, GetParam().expected);
}

// Creates the new canvas at the moment of the call, so the order of the calls in a case is also
// the scene order of the canvases.
void MoveToOwnCanvas(UiScene& ui, Button& button, int sortingOrder) {
    GameObject& canvas = ui.AddCanvas("Canvas " + button.name(), sortingOrder);
    button.gameObject().SetParent(&canvas, false);
}

// The cases separate two questions: which element is hit, and whether the button found from it may
// hear the press. A hit element that stays silent still hides what lies below, so those cases
// expect an empty list and not the events of "low".
INSTANTIATE_TEST_SUITE_P(
    Cases, UiEventsOverlap,
    ::testing::Values(OverlapCase{"LaterSiblingIsOnTop",
                                  [](UiScene&, Button&, Button&) {},
                                  {"down:high", "up:high", "click:high"}},
                      OverlapCase{"HigherSortingOrderWinsOverSceneOrder",
                                  [](UiScene& ui, Button& low, Button& high) {
                                      MoveToOwnCanvas(ui, low, 5);  // earlier in the scene, but sorted later
                                      MoveToOwnCanvas(ui, high, 0);
                                  },
                                  {"down:low", "up:low", "click:low"}},
                      OverlapCase{"EqualSortingOrderKeepsSceneOrder",
                                  [](UiScene& ui, Button& low, Button& high) {
                                      // With both orders at 2 the tie falls to scene order, so the
                                      // canvas created second lies on top.
                                      MoveToOwnCanvas(ui, low, 2);
                                      MoveToOwnCanvas(ui, high, 2);
                                  },
                                  {"down:high", "up:high", "click:high"}},
                      OverlapCase{"InactiveButtonIsNotHit",
                                  [](UiScene&, Button&, Button& high) { high.gameObject().SetActive(false); },
                                  {"down:low", "up:low", "click:low"}},
                      OverlapCase{"InactiveCanvasIsNotHit",
                                  [](UiScene& ui, Button&, Button& high) {
                                      // Order 9 would put "high" on top if its canvas were active,
                                      // so the result depends on the inactive parent alone.
                                      MoveToOwnCanvas(ui, high, 9);
                                      high.gameObject().Parent()->SetActive(false);
                                  },
                                  {"down:low", "up:low", "click:low"}},
                      OverlapCase{"NonInteractableButtonHearsNothingAndStillCovers",
                                  [](UiScene&, Button&, Button& high) { high.SetInteractable(false); },
                                  {}},
                      OverlapCase{"NonInteractableGroupSilencesItsButtons",
                                  [](UiScene&, Button&, Button& high) {
                                      // Interactable and blocking are separate switches: this one
                                      // silences the button but leaves it in the way of "low".
                                      high.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
                                  },
                                  {}},
                      OverlapCase{"GroupThatDoesNotBlockLetsPressesThrough",
                                  [](UiScene&, Button&, Button& high) {
                                      // Takes the whole group out of hit testing, so the press
                                      // lands on "low" as if "high" were absent.
                                      high.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                                  },
                                  {"down:low", "up:low", "click:low"}},
                      OverlapCase{"PlainImageOnTopBlocks",
                                  [](UiScene& ui, Button& low, Button&) {
                                      // The cover is the last sibling and fills the reference
                                      // area. It has no button on itself or above it, so the press
                                      // ends there.
                                      ui.AddImage(*low.gameObject().Parent(), "cover", {0, 0}, {1080, 1920});
                                  },
                                  {}},
                      OverlapCase{"TextOnTopDoesNotBlockUnlessAsked",
                                  [](UiScene& ui, Button& low, Button& high) {
                                      GameObject& caption =
                                          ui.engine.CreateObject("caption", low.gameObject().Parent());
                                      PlaceAt(caption, {0, 0}, {1080, 1920});
                                      // Left at its default, a text is not a raycast target, so
                                      // the caption is skipped although it is the topmost element.
                                      caption.AddComponent<Text>();
                                      (void)high;
                                  },
                                  {"down:high", "up:high", "click:high"}},
                      OverlapCase{"DisabledButtonComponentPassesToTheButtonAbove",
                                  [](UiScene& ui, Button& low, Button& high) {
                                      // Makes "low" the parent, so that the search upwards from
                                      // the image of "high" can go past the disabled button and
                                      // reach an enabled one.
                                      high.gameObject().SetParent(&low.gameObject(), true);
                                      high.SetEnabled(false);
                                      (void)ui;
                                  },
                                  {"down:low", "up:low", "click:low"}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// Records, in its OnFrame, what the interface had delivered by then.
class FrameWitness : public Component {
public:
    // Must be set before the first frame, since OnFrame dereferences it without a check.
    std::vector<std::string>* heard = nullptr;
    std::vector<std::size_t> seenAtFrame;
    void OnFrame() override { seenAtFrame.push_back(heard->size()); }
};

// The idle frame sees 0 entries, the press frame 1 (down) and the release frame 3 (up and click
// added). Delivery after OnFrame would give 0, 0, 1 instead.
TEST(UiEvents, DeliveredBeforeOnFrameOfTheSameFrame) {
    UiScene ui;
    FrameWitness& witness = ui.engine.CreateObject("witness").AddComponent<FrameWitness>();
    witness.heard = &ui.heard;
    GameObject& canvas = ui.AddCanvas("Canvas");
    ui.AddButton(canvas, "ok", {100, 100}, {200, 100});

    ui.Frame();
    ui.Tap({150, 150});

    EXPECT_EQ(witness.seenAtFrame, (std::vector<std::size_t>{0, 1, 3}));
}

// The event system must not hold on to a destroyed button: neither the release of the running
// gesture nor a fresh tap at the same place is heard. The `button` reference is dead after the
// destroy call and is not used again.
TEST(UiEvents, ButtonDestroyedWhileHeldGetsNothingMore) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});

    ui.Press({150, 150});
    ui.engine.DestroyImmediate(button.gameObject());
    ui.Release({150, 150});
    ui.Tap({150, 150});

    EXPECT_EQ(ui.heard, (Heard{"down:ok"}));
}

TEST(UiEvents, ListenerThatDestroysTheButtonAtOnceEndsTheDelivery) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    GameObject& object = button.gameObject();
    // AddButton registered the recording listener first, so "up:ok" is noted before this one
    // destroys the object. The listener added after it must not run, and the click that would
    // follow is dropped too.
    button.OnPointerUp().Add([&](const PointerEvent&) { ui.engine.DestroyImmediate(object); });
    bool lateListenerRan = false;
    button.OnPointerUp().Add([&](const PointerEvent&) { lateListenerRan = true; });

    ui.Tap({150, 150});

    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok"}));
    EXPECT_FALSE(lateListenerRan);
}

// Covers two ways for a listener to end: with the owner object passed to Add, or through the
// handle that Add returns. Both listeners hear the first tap and neither hears the second, so both
// counts stay at 1.
TEST(UiEvents, ListenerEndsWithItsOwnerAndCanBeRemoved) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    GameObject& owner = ui.engine.CreateObject("owner");
    int ownedCalls = 0;
    int removedCalls = 0;
    button.OnClick().Add([&](const PointerEvent&) { ++ownedCalls; }, owner);
    const auto removed = button.OnClick().Add([&](const PointerEvent&) { ++removedCalls; });

    ui.Tap({150, 150});
    button.OnClick().Remove(removed);
    ui.engine.DestroyImmediate(owner);
    ui.Tap({150, 150});

    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(button.OnClick().Count(), 1u) << "only the recording listener is left";
}

// The throwing listener sits between the recording one and the one that sets `afterRan`, which
// shows that an exception stops only the listener that threw it.
TEST(UiEvents, FailingListenerIsLoggedAndTheOthersStillRun) {
    // Capturing is global to the log, so old lines are cleared first and capturing is switched off
    // again at the end.
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    button.OnClick().Add([](const PointerEvent&) { throw std::runtime_error("broken"); });
    bool afterRan = false;
    button.OnClick().Add([&](const PointerEvent&) { afterRan = true; });

    ui.Tap({150, 150});

    EXPECT_TRUE(afterRan);
    bool logged = false;
    for (const auto& line : Log::Captured()) logged |= line.find("broken") != std::string::npos;
    EXPECT_TRUE(logged);
    Log::CaptureForTests(false);
}

struct ScreenCase {
    const char* name;
    Vec2 screen;
    Vec2 hit;   // screen pixels over the button
    Vec2 miss;  // screen pixels beside it
};

class UiEventsScreen : public ::testing::TestWithParam<ScreenCase> {};

// The miss comes first and must leave no entry, so the expected list holds the events of the hit
// alone.
TEST_P(UiEventsScreen, PressesAreMappedFromScreenPixels) {
    UiScene ui;
    ui.engine.input().SetScreenSize(GetParam().screen);
    GameObject& canvas = ui.AddCanvas("Canvas");
    ui.AddButton(canvas, "ok", {0, 0}, {200, 100});  // bottom-left corner of the reference

    ui.Tap(GetParam().miss);
    ui.Tap(GetParam().hit);

    EXPECT_EQ(ui.heard, (Heard{"down:ok", "up:ok", "click:ok"}));
}

// The points lie 5 or 10 pixels from an edge, so a wrong scale or offset shows. At 1440 by 1920
// the scale is 1 and each side bar is (1440 - 1080) / 2 = 180 wide, so the button starts at x 180:
// 185 hits and 175 misses. At 1080 by 2400 the lower bar is 240 high, so y 245 hits and 235
// misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiEventsScreen,
    ::testing::Values(ScreenCase{"Reference", {1080, 1920}, {190, 90}, {210, 50}},
                      ScreenCase{"HalfSize", {540, 960}, {95, 45}, {105, 25}},
                      ScreenCase{"WiderScreenHasSideBars", {1440, 1920}, {185, 50}, {175, 50}},
                      ScreenCase{"TallerScreenHasBarsAboveAndBelow", {1080, 2400}, {100, 245}, {100, 235}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// Raycast returns the element that was hit, while ButtonAt goes on from it to the button above. At
// (115, 115) that gives the icon, which spans 110 to 160, and its parent button. Where nothing is
// hit, both return null.
TEST(UiEvents, RaycastFindsTheTopmostElementOrNothing) {
    UiScene ui;
    GameObject& canvas = ui.AddCanvas("Canvas");
    Button& button = ui.AddButton(canvas, "ok", {100, 100}, {200, 100});
    GameObject& icon = ui.AddImage(button.gameObject(), "icon", {10, 10}, {50, 50});

    EXPECT_EQ(ui.events.Raycast({115, 115}), &icon);
    EXPECT_EQ(ui.events.ButtonAt({115, 115}), &button);
    EXPECT_EQ(ui.events.Raycast({250, 150}), &button.gameObject());
    EXPECT_EQ(ui.events.Raycast({900, 900}), nullptr);
    EXPECT_EQ(ui.events.ButtonAt({900, 900}), nullptr);
}

}  // namespace
}  // namespace platform::test
