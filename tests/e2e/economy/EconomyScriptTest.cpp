#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

// A lost run (a tap and the pit) has its result open by frame 620 of it; the won first run by frame 1310.
constexpr int kFramesPerRun = 700;
constexpr int kFramesOfTheWonRun = 1500;

int StartOf(int run) {
    return run == 0 ? 0 : kFramesOfTheWonRun + (run - 1) * kFramesPerRun;
}

// Ten runs, each tapped at its start and collected once its result is surely open; after the first
// collect the player leaves for ten minutes, comes back and takes the offline reward.
std::string TenRunsWithABreak() {
    std::ostringstream script;
    for (int run = 0; run < 10; ++run) {
        const int start = StartOf(run);
        if (run == 0) {  // the first run is won: stage 1's winning drags
            script << ScriptText("stage_1_win");
            script << start + 1380 << " click ResultDialog(Clone)/Canvas/button_collect\n"
                   << start + 1400 << " pause\n"
                   << start + 1401 << " clock +600\n"
                   << start + 1402 << " resume\n"
                   << start + 1420 << " click ResumeDialog(Clone)/Canvas/button_collect\n";
        } else {
            script << start + 10 << " down 540 960\n" << start + 14 << " up\n";
            script << start + 650 << " click ResultDialog(Clone)/Canvas/button_collect\n";
        }
    }
    script << StartOf(10) << " quit\n";
    return script.str();
}

TEST(EconomyScript, TenRunsRaiseMoneyByTheirEarningsAndTheOfflineRewardIsOfferedOnce) {
    HeadlessRun run(TenRunsWithABreak(), StartOf(10) + 10, {"--pref", "IS_FIRST_LEVELUP_POWER=False"});
    ASSERT_EQ(run.exitCode, 0);
    std::int64_t earnings = 0, offline = 0;
    int runs = 0, offers = 0;
    for (const Json& line : run.events) {
        if (line.value("event", "") == "collected") {
            (line["button"] == "ButtonCollect" ? earnings : offline) += line["amount"].get<std::int64_t>();
            runs += line["button"] == "ButtonCollect";
        }
        if (line.value("event", "") == "offline_check" && line["visible"] == true) {
            ++offers;
            EXPECT_EQ(line["minutes"], 10);
        }
    }
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(offline, 10) << "ten minutes at the first earning level's rate";
    EXPECT_GT(earnings, 0) << "the won run's bonus";
    EXPECT_EQ(run.state["player"]["Money"], earnings + offline);
    EXPECT_EQ(run.state["play_count"], 11);
    EXPECT_EQ(run.state["dialogs"], Json::array({"TopDialog"}));
    EXPECT_EQ(run.state["block_destroy_money"], 0);
    EXPECT_EQ(run.state["offline_reward_money"], 0);
    EXPECT_EQ(run.state["prefs"]["PAUSE_TIME"], "");
}

}  // namespace
