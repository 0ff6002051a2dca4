#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Extensions/ButtonExtensions.h"
#include "Manager/DialogManager.h"
#include "game/run/TempAssets.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Need.h"

namespace {

using Kelvra::Dialogs::DialogId;
using Kelvra::Extensions::ButtonExtensions;
using Kelvra::Manager::DialogManager;

// Counts the one-click actions of the button it sits on.
class ClickCounter : public platform::Component {
public:
    int acted = 0;
    void OnCreate() override {
        ButtonExtensions::OnOneClick(*GetComponent<platform::Button>(), [this] { ++acted; });
    }
};

constexpr const char* kButtonPath = "TopDialog(Clone)/Canvas/button";
const platform::Vec2 kCentre{540, 960};

// A top dialog with one 200 x 200 button at the centre of the screen, an empty resume dialog to
// cover it, a dialog manager and an event system; the event log is collected.
class ButtonGestureTest : public ::testing::Test {
protected:
    ButtonGestureTest() {
        platform::ComponentRegistry::Instance().Add<ClickCounter>("ClickCounter");
        assets.Write("Prefabs/Dialogs/TopDialog", R"({"name": "TopDialog", "children": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "button", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                {"type": "Image"}, {"type": "Button"}, {"type": "ClickCounter"}]}]}]})");
        assets.Write("Prefabs/Dialogs/ResumeDialog", R"({"name": "ResumeDialog", "children": [
            {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 20}]}]})");
        assets.Write("Scenes/ButtonScene",
                     R"({"objects": [{"name": "DialogManager", "components": [{"type": "DialogManager"}]}]})");
        platform::EventLog::SetSink([this](const std::string& line) { events.push_back(platform::Json::parse(line)); });
        platform::InstallSceneLoader(engine);
        engine.AddModule(eventSystem);
        engine.LoadSceneNow("ButtonScene");
        Dialogs().Show(DialogId::TopDialog);
    }
    ~ButtonGestureTest() override { platform::EventLog::SetSink(nullptr); }

    DialogManager& Dialogs() { return Need(DialogManager::Instance(), "the dialog manager"); }
    platform::GameObject& ButtonObject() { return Need(engine.Find(kButtonPath), kButtonPath); }
    int Acted() { return Need(ButtonObject().GetComponent<ClickCounter>(), "the click counter").acted; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60.0f);
    }
    // A press at the centre held for that many frames, then released where it is.
    void Hold(int frames, platform::Vec2 releaseAt = kCentre) {
        engine.input().PushDown(kCentre);
        Frames(frames);
        engine.input().PushUp(releaseAt);
        Frames(1);
    }
    std::vector<std::string> DropReasons() const {
        std::vector<std::string> reasons;
        for (const auto& line : events)
            if (line.value("event", "") == "click_dropped") reasons.push_back(line.value("reason", ""));
        return reasons;
    }

    runtest::TempAssets assets;
    platform::Engine engine;
    platform::EventSystem eventSystem{engine};
    std::vector<platform::Json> events;
};

struct HoldCase {
    int frames;
    int acted;
};

class HeldFrames : public ButtonGestureTest, public ::testing::WithParamInterface<HoldCase> {};

// Headless frames are 1/60 s apart: 59 of them stay under a second, 60 do not.
TEST_P(HeldFrames, ActOnlyUnderOneSecondAndTheNextTapStillWorks) {
    Hold(GetParam().frames);
    EXPECT_EQ(Acted(), GetParam().acted);
    Hold(18);
    EXPECT_EQ(Acted(), GetParam().acted + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldFrames,
                         ::testing::Values(HoldCase{18, 1}, HoldCase{59, 1}, HoldCase{60, 0}, HoldCase{120, 0}));

// Twelve days after start-up a 32-bit float holds the clock only to 1/16 s; a 0.98 s press must still
// act. The clock ticks 1/64 s a frame here, so the sums are exact.
TEST_F(ButtonGestureTest, PressTimesKeepTheirPrecisionLongAfterStartUp) {
    engine.SetRealtimeSource([this] { return 1'000'000.0 + static_cast<double>(engine.FrameCount()) / 64.0; });
    Hold(63);
    EXPECT_EQ(Acted(), 1);
    Hold(64);
    EXPECT_EQ(Acted(), 1);
}

TEST_F(ButtonGestureTest, TwoQuickTapsActTwiceAndLogTheButton) {
    Hold(10);
    Hold(10);
    EXPECT_EQ(Acted(), 2);
    int acted = 0;
    for (const auto& line : events)
        acted += line.value("event", "") == "button_acted" && line.value("object", "") == kButtonPath;
    EXPECT_EQ(acted, 2);
}

TEST_F(ButtonGestureTest, ACoveredDialogsButtonWaitsUntilTheCoverCloses) {
    Dialogs().Show(DialogId::ResumeDialog);
    Hold(10);
    EXPECT_EQ(Acted(), 0);
    EXPECT_EQ(DropReasons(), std::vector<std::string>{"covered"});
    Dialogs().Hide(DialogId::ResumeDialog);
    Frames(1);
    Hold(10);
    EXPECT_EQ(Acted(), 1);
}

TEST_F(ButtonGestureTest, WithoutAnOpenDialogNothingActs) {
    // The dialog's object is still there, but the stack no longer holds it.
    Dialogs().Clear();
    engine.FlushDestroyed();
    platform::GameObject& canvas = engine.CreateObject("Loose");
    canvas.AddComponent<platform::Canvas>();
    platform::GameObject& loose = engine.CreateObject("button", &canvas);
    loose.AddComponent<platform::RectTransform>().SetSizeDelta({200, 200});
    loose.AddComponent<platform::Image>();
    int acted = 0;
    ButtonExtensions::OnOneClick(loose.AddComponent<platform::Button>(), [&] { ++acted; });
    Hold(10);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(DropReasons(), std::vector<std::string>{"no_dialog"});
}

// A dropped click ends what was pending just as an accepted one does: the long press judged with it
// must not judge the next tap.
class DroppedClicks : public ButtonGestureTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DroppedClicks, ReArmTheButton) {
    const bool covered = GetParam() == "covered";
    int looseActed = 0;
    platform::GameObject* looseCanvas = nullptr;
    if (!covered) {
        // A button outside every dialog, as the stack empties.
        Dialogs().Clear();
        engine.FlushDestroyed();
        looseCanvas = &engine.CreateObject("Loose");
        looseCanvas->AddComponent<platform::Canvas>();
        platform::GameObject& loose = engine.CreateObject("button", looseCanvas);
        loose.AddComponent<platform::RectTransform>().SetSizeDelta({200, 200});
        loose.AddComponent<platform::Image>();
        ButtonExtensions::OnOneClick(loose.AddComponent<platform::Button>(), [&] { ++looseActed; });
    }
    const auto acted = [&] { return covered ? Acted() : looseActed; };
    Hold(10, {100, 100});  // a short press released off the button: it waits for the next click
    if (covered) Dialogs().Show(DialogId::ResumeDialog);
    Hold(90);  // judged by the short press, then dropped
    EXPECT_EQ(DropReasons(), std::vector<std::string>{GetParam()});
    EXPECT_EQ(acted(), 0);
    if (covered) {
        Dialogs().Hide(DialogId::ResumeDialog);
        Frames(1);
    } else {
        Dialogs().Show(DialogId::ResumeDialog);
        platform::GameObject* dialog = engine.Find("ResumeDialog(Clone)");
        ASSERT_NE(dialog, nullptr);
        looseCanvas->SetParent(dialog, true);  // the button now belongs to the dialog on top
    }
    Hold(10);
    EXPECT_EQ(acted(), 1) << "the long press went with the dropped click";
    EXPECT_EQ(DropReasons(), std::vector<std::string>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Reasons, DroppedClicks, ::testing::Values("covered", "no_dialog"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(ButtonGestureTest, AReleaseOffTheButtonIsJudgedWithTheNextClick) {
    Hold(10, {100, 100});  // 1/6 s, released outside: no click
    EXPECT_EQ(Acted(), 0);
    Hold(90);  // 1.5 s, but judged by the earlier short press
    EXPECT_EQ(Acted(), 1);
}

TEST_F(ButtonGestureTest, AButtonThatGoesInactiveWhilePressedWorksAgainAfterwards) {
    platform::GameObject& object = ButtonObject();
    engine.input().PushDown(kCentre);
    Frames(5);
    object.SetActive(false);  // a reward swaps it out under the finger: no pointer-up comes
    engine.input().PushUp(kCentre);
    Frames(90);
    object.SetActive(true);
    Hold(10);
    EXPECT_EQ(Acted(), 1);
    Hold(10);
    EXPECT_EQ(Acted(), 2);
}

TEST_F(ButtonGestureTest, PointerDownAndUpGesturesRunOnEveryPressWithoutTheDialogCheck) {
    Dialogs().Show(DialogId::ResumeDialog);
    std::vector<std::string> heard;
    auto& button = *ButtonObject().GetComponent<platform::Button>();
    ButtonExtensions::OnStartPointerDown(button, [&] { heard.push_back("down"); });
    ButtonExtensions::OnEndPointerDown(button, [&] { heard.push_back("up"); });
    Hold(100, {100, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
