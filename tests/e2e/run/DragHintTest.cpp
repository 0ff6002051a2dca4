#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

const char* kTapOnly = "10 down 540 960\n14 up\n";

struct HintCase {
    const char* name;
    std::string script;
    std::vector<std::string> prefs;
    bool shown;
    const char* hiddenReason;  // nullptr: never hidden (never shown)
    bool wantedAfter;          // whether a next run would show it
};

// The hint comes with the run's start, goes with the first drag that moves the arms or with the run's
// end, and stops for good once a run is won.
TEST(DragHint, ShowsFromTheRunsStartUntilTheFirstDragAndStopsOnceARunIsWon) {
    const std::vector<HintCase> cases = {
        {"fresh save, no drag: the run is lost", kTapOnly, {}, true, "run_ended", true},
        {"fresh save, the winning drag", ScriptText("stage_1_win"), {}, true, "aimed", false},
        {"a run won before", kTapOnly, {"--pref", "DRAG_HINT_DONE=True"}, false, nullptr, false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run(c.script, 1400, c.prefs);
        ASSERT_EQ(run.exitCode, 0);
        const int started = run.Find("run_started");
        const int ended = run.Find("run_ended");
        ASSERT_GE(started, 0);
        ASSERT_GE(ended, 0);
        const int shown = run.Find("drag_hint_shown");
        const int hidden = run.Find("drag_hint_hidden");
        EXPECT_EQ(shown >= 0, c.shown);
        EXPECT_EQ(run.state["drag_hint"]["wanted"], c.wantedAfter);
        EXPECT_EQ(run.state["drag_hint"]["shown"], false);
        if (!c.shown) {
            EXPECT_EQ(hidden, -1);
            continue;
        }
        ASSERT_GE(shown, 0);
        ASSERT_GE(hidden, shown);
        EXPECT_EQ(run.events[shown]["frame"], run.events[started]["frame"]);
        EXPECT_EQ(run.events[hidden]["reason"], c.hiddenReason);
        EXPECT_LT(hidden, ended);
        EXPECT_EQ(run.Find("drag_hint_shown", Json::object(), shown + 1), -1) << "shown once a run";
        const int firstMove = run.Find("arm_angle");
        if (std::string(c.hiddenReason) == "aimed") {
            ASSERT_GE(firstMove, 0);
            const int gap = run.events[hidden]["frame"].get<int>() - run.events[firstMove]["frame"].get<int>();
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, 1);
        } else {
            EXPECT_TRUE(firstMove < 0 || firstMove > hidden);
        }
    }
}

// Mid-run, before any drag, the canvas is up: the state says so, and it sits in the interface as
// "DragHint" taking no presses, so a drag that starts on it reaches the runner.
TEST(DragHint, IsUpMidRunAndADragOnItStillTiltsTheArms) {
    HeadlessRun idle(std::string(kTapOnly) + "120 quit\n", -1);
    ASSERT_EQ(idle.exitCode, 0);
    EXPECT_EQ(idle.state["drag_hint"]["shown"], true);

    // The hand sits low on the screen (script screen, origin bottom-left): a drag from there.
    HeadlessRun dragged(std::string(kTapOnly) + "60 down 540 380\n62 move 540 440\n64 move 540 500\n70 up\n90 quit\n",
                        -1);
    ASSERT_EQ(dragged.exitCode, 0);
    const int hidden = dragged.Find("drag_hint_hidden", {{"reason", "aimed"}});
    EXPECT_GE(hidden, 0);
    EXPECT_GT(dragged.state["arms"]["left"].get<double>(), 10.0);
    EXPECT_EQ(dragged.state["drag_hint"]["shown"], false);
}

}  // namespace
