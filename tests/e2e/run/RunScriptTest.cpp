/*
 * Plays whole runs through the real executable and checks what a tap sets off, from the start of
 * the run to the result dialog, for a win, a loss and presses that start nothing. HeadlessRun
 * plays a script in a fresh process and data folder; RunLines then boils the event log down to
 * short texts, so that a test can compare the full sequence in one go. Frame distances between
 * events check the timing, at 60 frames a second, and the state dump checks what remains at the
 * end. The last tests read the state sections that other tests rely on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

// The press falls on frame 10, the first frame that RunLines keeps; a script that acts earlier
// would lose its first lines there.
const char* kTap = "10 down 540 960\n14 up\n";

// The run's own lines of the log from the tap on, one short text each: flags, dialogs, the run's start
// and end, analytics, and the saves of the two counters.
std::vector<std::string> RunLines(const std::vector<Json>& events) {
    std::vector<std::string> lines;
    for (const Json& line : events) {
        // A line without a frame counts as frame 0 and is dropped along with the start-up lines.
        if (line.value("frame", 0) < 10) continue;
        const std::string event = line.value("event", "");
        if (event == "flag") {
            lines.push_back("flag " + line.value("name", "") +
                            (line.value("value", false) ? " true" : " false"));
        } else if (event == "dialog_shown" || event == "dialog_hidden") {
            lines.push_back(event + " " + line.value("id", ""));
        } else if (event == "run_started") {
            lines.push_back(event);
        } else if (event == "run_ended") {
            lines.push_back(event + (line.value("won", false) ? " won" : " lost"));
        } else if (event == "analytics") {
            // The score goes in as its JSON text, so a score of 1 gives "analytics game_finished
            // 1"; an event without a score ends at its name.
            lines.push_back(event + " " + line.value("name", "") +
                            (line.contains("score") ? " " + line["score"].dump() : ""));
        } else if (event == "pref_saved" && (line["key"] == "PLAY_COUNT" || line["key"] == "LEVEL_COUNT")) {
            // The log holds saved values as text, so even a counter is read as a string.
            lines.push_back(event + " " + line.value("key", "") + " " + line.value("value", ""));
        }
    }
    return lines;
}

// Both counters are saved before the result dialog opens, because the dialog reads them while it is set up.
TEST(RunScript, StageOneWithItsDragRunsToTheGoalBlockAndOpensTheResult) {
    HeadlessRun run(ScriptText("stage_1_win"), 1400);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Find("stage", {{"path", "Stage/Stage_1"}}), 0);
    // The whole list is compared, so an extra, missing or swapped line fails the test, not just a
    // wrong one.
    EXPECT_EQ(RunLines(run.events), (std::vector<std::string>{
                                        "flag IS_PLAYING true",
                                        "run_started",
                                        "analytics game_started",
                                        "dialog_hidden TopDialog",
                                        "flag IS_PLAYER_WON false",  // the rival crosses its line first
                                        "flag IS_PLAYING false",
                                        "flag IS_GAMEOVER true",
                                        "flag IS_GOALED true",
                                        "flag IS_PLAYER_WON true",  // the ending writes the outcome last
                                        "run_ended won",
                                        "pref_saved PLAY_COUNT 2",
                                        "analytics game_finished 1",
                                        "pref_saved LEVEL_COUNT 2",
                                        "dialog_shown ResultDialog",
                                    }));
    const int started = run.Find("run_started");
    ASSERT_GE(started, 0);
    EXPECT_EQ(run.events[started]["frame"], 21) << "the run starts on the release";
    const int gameover = run.Find("flag", {{"name", "IS_GAMEOVER"}, {"value", true}});
    const int ended = run.Find("run_ended");
    ASSERT_GE(gameover, 0);
    // Without this check a missing event would be looked up at index -1 below.
    ASSERT_GE(ended, 0);
    // 180 frames at 60 a second are the 3 s.
    EXPECT_EQ(run.events[ended]["frame"].get<int>() - run.events[gameover]["frame"].get<int>(), 180)
        << "the won ending lasts 3 s";

    // No level is stored beforehand, so the win moves the count from the first stage to 2.
    EXPECT_EQ(run.state["level_count"], 2);
    EXPECT_EQ(run.state["play_count"], 2) << "the first play is number 1";
    EXPECT_EQ(run.state["dialogs"], Json::array({"ResultDialog"}));
    EXPECT_EQ(
        run.state["flags"],
        (Json{{"IS_PLAYING", false}, {"IS_GOALED", true}, {"IS_GAMEOVER", true}, {"IS_PLAYER_WON", true}}));
    EXPECT_EQ(run.state["block_destroy_money"], 61 + 20) << "every coin of the stage and the win bonus";
}

TEST(RunScript, LevelThreeWithoutHelpFallsOntoTheEndWallAndIsLost) {
    // The -1 leaves out --max-frames, so the executable's own limit applies. The stored level 3
    // picks Stage_3.
    HeadlessRun run(kTap, -1, {"--pref", "LEVEL_COUNT=3"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Find("stage", {{"path", "Stage/Stage_3"}}), 0);
    // Unlike the won run, there is no IS_GOALED line and no save of LEVEL_COUNT, the score is 0,
    // and the outcome is written once, as false.
    EXPECT_EQ(RunLines(run.events), (std::vector<std::string>{
                                        "flag IS_PLAYING true",
                                        "run_started",
                                        "analytics game_started",
                                        "dialog_hidden TopDialog",
                                        "flag IS_PLAYING false",
                                        "flag IS_GAMEOVER true",
                                        "flag IS_PLAYER_WON false",
                                        "run_ended lost",
                                        "pref_saved PLAY_COUNT 2",
                                        "analytics game_finished 0",
                                        "dialog_shown ResultDialog",
                                    }));
    const int gameover = run.Find("flag", {{"name", "IS_GAMEOVER"}, {"value", true}});
    const int ended = run.Find("run_ended");
    ASSERT_GE(gameover, 0);
    ASSERT_GE(ended, 0);
    // A loss ends sooner than a win: 90 frames against 180.
    EXPECT_EQ(run.events[ended]["frame"].get<int>() - run.events[gameover]["frame"].get<int>(), 90)
        << "the lost ending lasts 1.5 s";
    // A loss keeps the stored level but still counts as a play.
    EXPECT_EQ(run.state["level_count"], 3);
    EXPECT_EQ(run.state["play_count"], 2) << "the first play is number 1";
    EXPECT_EQ(run.state["dialogs"], Json::array({"ResultDialog"}));
    EXPECT_EQ(
        run.state["flags"],
        (Json{{"IS_PLAYING", false}, {"IS_GOALED", false}, {"IS_GAMEOVER", true}, {"IS_PLAYER_WON", false}}));
}

TEST(RunScript, APressHeldOrCancelledNeverStartsTheRun) {
    // The first script holds the press until the frame limit, the second cancels it at the frame
    // where kTap would release it. Neither contains a release, which is what starts a run.
    for (const char* script : {"10 down 540 960\n", "10 down 540 960\n14 cancel\n"}) {
        SCOPED_TRACE(script);
        HeadlessRun run(script, 120);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Find("run_started"), -1);
        EXPECT_EQ(run.state["dialogs"], Json::array({"TopDialog"}));
        EXPECT_EQ(run.state["flags"]["IS_PLAYING"], false);
    }
}

TEST(RunScript, AStoredTapGuardIsConsumedByThePressOfTheNextTap) {
    // The guard is stored as set, as if left over from an earlier session, and the very first tap
    // has to clear it.
    HeadlessRun run(kTap, 60, {"--pref", "IS_BUTTON_TAP_TOP=true"});
    ASSERT_EQ(run.exitCode, 0);
    const int cleared = run.Find("pref_saved", {{"key", "IS_BUTTON_TAP_TOP"}, {"value", "False"}});
    ASSERT_GE(cleared, 0);
    // Frame 10 is the press; the release at 14 comes too late for this.
    EXPECT_EQ(run.events[cleared]["frame"], 10);
    // Find returns positions in the log, so this says the same tap still starts the run after
    // clearing the guard.
    EXPECT_GT(run.Find("run_started"), cleared);
}

// The sections tests of the interface, the language, the camera and the engine read.
TEST(RunScript, TheStateShowsTheOpenDialogsTheLanguageTheCameraAndTheEngine) {
    // With an empty script nothing is tapped, so the title screen is still open when the five
    // frames are over.
    HeadlessRun run("", 5, {"--verbose", "--language", "Japanese"});
    ASSERT_EQ(run.exitCode, 0);
    // A reference into run.state, valid as long as run lives. The key is the dialog's object name,
    // then the path below it.
    const Json& title = run.state["interface"]["TopDialog(Clone)"]["Canvas/Title"];
    EXPECT_EQ(title["active"], true);
    EXPECT_EQ(title["alpha"], 1.0);
    EXPECT_TRUE(title["text"].is_string()) << title.dump();
    EXPECT_EQ(run.state["interface"].size(), 1u) << "only the open dialog";
    // The option takes the language's name, the state gives its code.
    EXPECT_EQ(run.state["language"], "ja");
    EXPECT_TRUE(run.state["camera"]["fieldOfView"].is_number()) << run.state["camera"].dump();
    EXPECT_EQ(run.state["camera"]["position"].size(), 3u);
    EXPECT_EQ(run.state["engine"],
              (Json{{"targetFrameRate", 60}, {"logRequested", false}, {"logEnabled", true}}))
        << "the camera controller asked for no log lines; --verbose keeps them";
}

// The main scene switches log lines off for the rest of the process unless --verbose keeps them on.
TEST(RunScript, TheMainSceneSwitchesLogLinesOffUnlessVerbose) {
    // The switch lasts for the life of a process, so each setting gets a process of its own.
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        HeadlessRun run("", 5, verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
        ASSERT_EQ(run.exitCode, 0);
        // The request is the same in both passes; just the effective setting below follows the
        // option.
        EXPECT_EQ(run.state["engine"]["logRequested"], false);
        EXPECT_EQ(run.state["engine"]["logEnabled"], verbose);
    }
}

}  // namespace
