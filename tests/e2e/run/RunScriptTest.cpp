#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace {

using platform::Json;

// One headless run of the real executable in a fresh data folder; the event log and state are read back.
struct HeadlessRun {
    std::vector<Json> events;
    Json state;
    int exitCode = -1;

    HeadlessRun(const std::string& script, int maxFrames, const std::vector<std::string>& extra = {}) {
        std::random_device random;
        const auto dir =
            std::filesystem::temp_directory_path() / ("diskrider_e2e_run_" + std::to_string(random()));
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "script.txt") << script;
        std::string command = std::string(DISKRIDER_EXE) + " --headless --assets " + DISKRIDER_ASSET_DIR +
                              " --data-dir " + (dir / "data").string() + " --script " +
                              (dir / "script.txt").string() + " --events " + (dir / "events.jsonl").string() +
                              " --state " + (dir / "state.json").string() + " --max-frames " +
                              std::to_string(maxFrames);
        for (const auto& word : extra) command += " " + word;
        command += " > " + (dir / "out.txt").string() + " 2>&1";
        exitCode = std::system(command.c_str());
        std::ifstream log(dir / "events.jsonl");
        for (std::string line; std::getline(log, line);)
            if (!line.empty()) events.push_back(Json::parse(line, nullptr, false));
        std::ifstream stateFile(dir / "state.json");
        state = Json::parse(stateFile, nullptr, false);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Index of the first line from `from` on with that event and fields; -1 when there is none.
    int Find(const std::string& event, const Json& fields = Json::object(), int from = 0) const {
        for (int i = from; i < static_cast<int>(events.size()); ++i) {
            if (events[i].value("event", "") != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && events[i].value(it.key(), Json()) == it.value();
            if (match) return i;
        }
        return -1;
    }
};

const char* kTap = "10 down 540 960\n14 up\n";

TEST(RunScript, ATapRunsStageOneToTheGoalBlockAndOpensTheResult) {
    HeadlessRun run(kTap, 900);
    ASSERT_EQ(run.exitCode, 0);
    const int started = run.Find("run_started");
    ASSERT_GE(started, 0);
    EXPECT_EQ(run.events[started]["frame"], 14) << "the run starts on the release";
    EXPECT_GE(run.Find("stage", {{"path", "Stage/Stage_1"}}), 0);
    const int playing = run.Find("flag", {{"name", "IS_PLAYING"}, {"value", true}}, 0);
    const int gameover = run.Find("flag", {{"name", "IS_GAMEOVER"}, {"value", true}}, started);
    const int goaled = run.Find("flag", {{"name", "IS_GOALED"}, {"value", true}}, started);
    const int ended = run.Find("run_ended", {{"won", true}}, started);
    const int result = run.Find("dialog_shown", {{"id", "ResultDialog"}}, started);
    EXPECT_LT(playing, started + 1);
    EXPECT_GE(playing, 0);
    EXPECT_LT(started, gameover);
    EXPECT_LT(gameover, ended);
    EXPECT_LT(goaled, ended);
    EXPECT_LT(ended, result);
    EXPECT_GT(run.Find("pref_saved", {{"key", "PLAY_COUNT"}}, ended), ended);
    EXPECT_GT(run.Find("pref_saved", {{"key", "LEVEL_COUNT"}}, ended), ended);
    // The ending waits 3 s (180 frames) after the goal block.
    EXPECT_GE(run.events[ended]["frame"].get<int>() - run.events[gameover]["frame"].get<int>(), 179);

    EXPECT_EQ(run.state["level_count"], 2);
    EXPECT_EQ(run.state["play_count"], 2) << "the first play is number 1";
    EXPECT_EQ(run.state["dialogs"], Json::array({"ResultDialog"}));
    EXPECT_EQ(run.state["flags"]["IS_PLAYER_WON"], true);
    EXPECT_EQ(run.state["block_destroy_money"], 0);
}

TEST(RunScript, LevelThreeWithoutHelpFallsOntoTheEndWallAndIsLost) {
    HeadlessRun run(kTap, 900, {"--pref", "LEVEL_COUNT=3"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Find("stage", {{"path", "Stage/Stage_3"}}), 0);
    const int started = run.Find("run_started");
    const int ended = run.Find("run_ended", {{"won", false}}, started);
    ASSERT_GE(started, 0);
    ASSERT_GT(ended, started);
    EXPECT_EQ(run.Find("run_ended", {{"won", true}}), -1);
    EXPECT_GT(run.Find("dialog_shown", {{"id", "ResultDialog"}}, ended), ended);
    EXPECT_GT(run.Find("pref_saved", {{"key", "PLAY_COUNT"}}, ended), ended);
    EXPECT_EQ(run.Find("pref_saved", {{"key", "LEVEL_COUNT"}}, started), -1);
    EXPECT_EQ(run.state["level_count"], 3);
    EXPECT_EQ(run.state["play_count"], 2) << "the first play is number 1";
    EXPECT_EQ(run.state["flags"]["IS_PLAYER_WON"], false);
}

TEST(RunScript, APressHeldOrCancelledNeverStartsTheRun) {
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
    HeadlessRun run(kTap, 60, {"--pref", "IS_BUTTON_TAP_TOP=true"});
    ASSERT_EQ(run.exitCode, 0);
    const int cleared = run.Find("pref_saved", {{"key", "IS_BUTTON_TAP_TOP"}, {"value", "False"}});
    ASSERT_GE(cleared, 0);
    EXPECT_EQ(run.events[cleared]["frame"], 10);
    EXPECT_GT(run.Find("run_started"), cleared);
}

}  // namespace
