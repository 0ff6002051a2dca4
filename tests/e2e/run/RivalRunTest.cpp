#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

constexpr int kWinBonus = 20;  // the runner's enemyReward in the main scene

struct StageRun {
    int level;
    const char* script;
};

class RivalRunTest : public ::testing::TestWithParam<StageRun> {};

// A won run of each stage, played by the real executable: it takes every coin of the stage, the result
// pays them and the win bonus, and the rival races beside it with its umbrella turning every 4 s.
TEST_P(RivalRunTest, AWonRunPaysItsCoinsAndTheRivalsUmbrellaTurnsEveryFourSeconds) {
    const StageRun play = GetParam();
    HeadlessRun run(ScriptText(play.script), 2600, {"--pref", "LEVEL_COUNT=" + std::to_string(play.level)});
    ASSERT_EQ(run.exitCode, 0);
    const int ended = run.Find("run_ended", {{"won", true}});
    ASSERT_GE(ended, 0);

    std::vector<Json> coins;
    std::vector<int> umbrella;
    std::vector<bool> open;
    for (const Json& line : run.events) {
        if (line["event"] == "coin_collected") coins.push_back(line);
        if (line["event"] == "umbrella") {
            umbrella.push_back(line["frame"].get<int>());
            open.push_back(line["open"].get<bool>());
        }
    }
    const int total = run.state["coins"]["total"].get<int>();
    EXPECT_GE(total, 50);
    EXPECT_LE(total, 75);
    EXPECT_EQ(run.state["coins"]["collected"], total);
    ASSERT_EQ(static_cast<int>(coins.size()), total);
    for (std::size_t i = 0; i < coins.size(); ++i) EXPECT_EQ(coins[i]["earnings"], static_cast<int>(i) + 1);
    EXPECT_EQ(run.state["block_destroy_money"], total + kWinBonus);

    const int started = run.events[run.Find("run_started")]["frame"].get<int>();
    ASSERT_GE(umbrella.size(), 3u);
    for (std::size_t i = 0; i < umbrella.size(); ++i) {
        EXPECT_EQ(umbrella[i], started + 240 * static_cast<int>(i));
        EXPECT_EQ(open[i], i % 2 == 0);
    }
    EXPECT_GT(umbrella.back(), run.events[ended]["frame"].get<int>()) << "the cycle outlives the run";
    EXPECT_EQ(run.state["rival"]["state"], "Stopped");
    EXPECT_GE(run.Find("rival_impulse", {{"tag", "Fan"}}), 0) << "the first fan lifts the open umbrella";
    EXPECT_GE(run.state["fans"].size(), 4u);

    // The rival crosses its own line before the runner reaches the goal block, which writes the outcome last.
    const int cleared = run.Find("flag", {{"name", "IS_PLAYER_WON"}, {"value", false}});
    ASSERT_GE(cleared, 0);
    EXPECT_GT(run.Find("flag", {{"name", "IS_PLAYER_WON"}, {"value", true}}, cleared), cleared);
    EXPECT_EQ(run.state["flags"]["IS_PLAYER_WON"], true);
}

INSTANTIATE_TEST_SUITE_P(Stages, RivalRunTest,
                         ::testing::Values(StageRun{1, "stage_1_win"}, StageRun{2, "stage_2_win"},
                                           StageRun{3, "stage_3_win"}),
                         [](const auto& info) { return std::string(info.param.script); });

}  // namespace
