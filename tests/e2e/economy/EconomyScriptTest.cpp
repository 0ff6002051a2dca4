#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using platform::Json;

constexpr int kFramesPerRun = 700;

// Ten runs, each tapped at its start and collected once its result is surely open; after the first
// collect the player leaves for ten minutes, comes back and takes the offline reward.
std::string TenRunsWithABreak() {
    std::ostringstream script;
    for (int run = 0; run < 10; ++run) {
        const int start = run * kFramesPerRun;
        script << start + 10 << " down 540 960\n" << start + 14 << " up\n";
        if (run == 0)  // the first run is won: stage 1's drag onto the rails
            script << "150 down 540 900\n152 move 540 945\n154 move 540 990\n156 up\n";
        script << start + 600 << " click ResultDialog(Clone)/Canvas/button_collect\n";
        if (run == 0)
            script << start + 620 << " pause\n"
                   << start + 621 << " clock +600\n"
                   << start + 622 << " resume\n"
                   << start + 640 << " click ResumeDialog(Clone)/Canvas/button_collect\n";
    }
    script << 10 * kFramesPerRun << " quit\n";
    return script.str();
}

TEST(EconomyScript, TenRunsRaiseMoneyByTheirEarningsAndTheOfflineRewardIsOfferedOnce) {
    HeadlessRun run(TenRunsWithABreak(), 10 * kFramesPerRun + 10, {"--pref", "IS_FIRST_LEVELUP_POWER=False"});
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
