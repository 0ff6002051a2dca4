#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using platform::Json;

// A lost run: a tap, then the pit; its result dialog is open by frame 620.
const std::string kLostRun = "10 down 540 960\n14 up\n";
constexpr int kResultOpen = 650;

// What the keys did on a dialog: which button acted (empty for none), and whether an advert was asked for.
struct KeyOutcome {
    std::string acted;
    bool advertShown = false;
    int collects = 0;
};

KeyOutcome OutcomeOf(const HeadlessRun& run, int fromFrame) {
    KeyOutcome outcome;
    for (const Json& line : run.events) {
        if (line.value("frame", 0) < fromFrame) continue;
        const std::string event = line.value("event", "");
        if (event == "button_acted" && outcome.acted.empty()) outcome.acted = line.value("button", "");
        if (event == "advert_call" && line.value("call", "") == "show") outcome.advertShown = true;
        if (event == "collected") ++outcome.collects;
    }
    return outcome;
}

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;  // one a few frames apart
    const char* acted;              // the button that acted, "" for none
};

// The result dialog starts on the plain collect: Enter or Space pay it and start no advert; the video
// button is one Tab (or arrow) away; Escape pauses and resumes and presses nothing.
TEST(KeyFocus, OnTheResultTheKeysReachThePlainCollectFirstAndEscapeStartsNoAdvert) {
    const std::vector<KeyCase> cases = {
        {"Return", {"Return"}, "ButtonCollect"},
        {"space", {"space"}, "ButtonCollect"},
        {"Tab then Return", {"Tab", "Return"}, "ButtonVideoCollect"},
        {"Up then Return", {"Up", "Return"}, "ButtonVideoCollect"},
        {"Tab twice then Return: round to the collect", {"Tab", "Tab", "Return"}, "ButtonCollect"},
        {"Left then Right then space", {"Left", "Right", "space"}, "ButtonCollect"},
        {"Escape twice", {"Escape", "Escape"}, ""},
        {"P twice", {"P", "P"}, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = kLostRun + "600 ads ready\n";
        int frame = kResultOpen;
        for (const std::string& key : c.keys) {
            script += std::to_string(frame) + " key " + key + "\n";
            frame += 5;
        }
        script += std::to_string(frame + 30) + " quit\n";
        HeadlessRun run(script, frame + 40);
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_GE(run.Find("dialog_shown", {{"id", "ResultDialog"}}), 0);
        const KeyOutcome outcome = OutcomeOf(run, kResultOpen - 1);
        EXPECT_EQ(outcome.acted, c.acted);
        EXPECT_EQ(outcome.advertShown, std::string(c.acted) == "ButtonVideoCollect");
        EXPECT_EQ(outcome.collects, std::string(c.acted) == "ButtonCollect" ? 1 : 0);
    }
}

// The first focus is announced when the dialog becomes current; Escape pauses the game as the window's
// Escape does, and only a pause key ends that pause.
TEST(KeyFocus, TheResultAnnouncesItsFirstFocusAndAPausedGameHearsOnlyThePauseKeys) {
    const std::string script = kLostRun + "650 key Escape\n655 key Return\n660 key Escape\n700 quit\n";
    HeadlessRun run(script, 710);
    ASSERT_EQ(run.exitCode, 0);
    const int shown = run.Find("dialog_shown", {{"id", "ResultDialog"}});
    const int focus = run.Find("focus_moved", {{"object", "ResultDialog(Clone)/Canvas/button_collect"}});
    EXPECT_GT(focus, shown);
    const int paused = run.Find("app_paused", {{"paused", true}});
    const int resumed = run.Find("app_paused", {{"paused", false}});
    ASSERT_GE(paused, 0);
    ASSERT_GT(resumed, paused);
    EXPECT_EQ(run.events[resumed]["frame"].get<int>() - run.events[paused]["frame"].get<int>(), 10);
    EXPECT_EQ(OutcomeOf(run, 0).acted, "") << "Return while paused pressed something";
}

// The title screen starts with nothing focused, so Enter still starts a run; Tab walks its buttons from
// the top right toggle on, and a press of the focused one is a press of that button.
TEST(KeyFocus, OnTheTitleEnterStartsTheRunAndTabWalksTheButtonsInReadingOrder) {
    {
        HeadlessRun run("10 key Return\n200 quit\n", -1);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_GE(run.Find("run_started"), 0);
    }
    {
        HeadlessRun run("10 key Tab\n15 key Tab\n20 key Tab\n25 key Tab\n30 key Up\n35 key Up\n40 key Up\n"
                        "45 key Up\n50 key Up\n60 quit\n",
                        -1);
        ASSERT_EQ(run.exitCode, 0);
        std::vector<Json> order;
        for (const Json& line : run.events)
            if (line.value("event", "") == "focus_moved" && line.value("frame", 0) >= 9) order.push_back(line["object"]);
        EXPECT_EQ(order, (std::vector<Json>{
                             nullptr,  // the title's first focus: nothing
                             "TopDialog(Clone)/Canvas/button_vibration",
                             "TopDialog(Clone)/Canvas/button_music",
                             "TopDialog(Clone)/Canvas/button_sound",
                             "TopDialog(Clone)/Canvas/power/button_upgrade_power",
                             "TopDialog(Clone)/Canvas/button_sound",
                             "TopDialog(Clone)/Canvas/button_music",
                             "TopDialog(Clone)/Canvas/button_vibration",
                             nullptr,  // the play area
                             "TopDialog(Clone)/Canvas/earning/button_upgrade_video_earning",
                         }));
        EXPECT_EQ(run.Find("run_started"), -1);
    }
    {
        HeadlessRun run("10 key Tab\n15 key Return\n40 quit\n", -1);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_GE(run.Find("button_acted", {{"button", "ButtonVibration"}}), 0);
        EXPECT_EQ(run.Find("run_started"), -1);
    }
}

// Coming back to an offline reward: the resume dialog's first focus is its plain collect.
TEST(KeyFocus, OnTheResumeDialogEnterPaysThePlainCollect) {
    const std::string script = "30 pause\n31 clock +600\n32 resume\n40 ads ready\n60 key Return\n90 quit\n";
    HeadlessRun run(script, -1, {"--pref", "IS_FIRST_PLAY=False", "--pref", "IS_FIRST_LEVELUP_POWER=False"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.Find("dialog_shown", {{"id", "ResumeDialog"}}), 0);
    const KeyOutcome outcome = OutcomeOf(run, 59);
    EXPECT_EQ(outcome.acted, "ButtonResumeCollect");
    EXPECT_FALSE(outcome.advertShown);
}

// During a run there is no dialog: a held Up arrow drags the pointer up at 120 degrees a second, as in
// the window, and its release ends the drag; a tap of an arrow moves the arms a step at most.
TEST(KeyFocus, DuringARunAHeldArrowTiltsTheArms) {
    HeadlessRun held(kLostRun + "60 key Up down\n75 key Up up\n90 quit\n", 100);
    ASSERT_EQ(held.exitCode, 0);
    // Fourteen frames of motion after the frame of the press.
    EXPECT_NEAR(held.state["arms"]["left"].get<double>(), 14 * 2.0, 2.5);
    EXPECT_GE(held.Find("aim_ended", {{"reason", "released"}}), 0);
    EXPECT_EQ(held.Find("focus_moved", Json::object(), held.Find("run_started")), -1);

    HeadlessRun tapped(kLostRun + "60 key Up\n90 quit\n", 100);
    ASSERT_EQ(tapped.exitCode, 0);
    EXPECT_LE(tapped.state["arms"]["left"].get<double>(), 2.5);
}

// A key line is checked when the script is read.
TEST(KeyFocus, AKeyTheGameDoesNotKnowStopsTheScriptBeforeItStarts) {
    for (const char* line : {"10 key Enter\n", "10 key\n", "10 key Return sideways\n", "10 key -frame\n"}) {
        SCOPED_TRACE(line);
        HeadlessRun run(line, 20);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.events.empty());
    }
}

}  // namespace
