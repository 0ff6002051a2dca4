/*
 * Plays runs in a simulated main scene, presses the collect buttons and checks the money, the
 * first-play flags and the next scene. A test builds its own EconomyWorld, which resets the static
 * money counters, then brings a dialog up and collects from it. The button pays the amount taken
 * when its dialog opened, so a test that needs an exact sum must set the counter before that
 * moment. Results are read from the live objects, the stored preferences and the event log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/DialogManager.h"
#include "Manager/PlayerDataManager.h"
#include "Manager/SceneManager.h"
#include "game/economy/EconomyWorld.h"

namespace {

using namespace std::chrono;
using economytest::EconomyWorld;
using economytest::kResultCollect;
using economytest::kResumeCollect;
using economytest::kReturningPlayer;
using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::MoneyManager;

// Counts the writes of one key from the event log. The stored value shows only the last write, so
// a flag that flips and flips back can be seen only here.
int Saves(const EconomyWorld& world, const std::string& key) {
    int count = 0;
    for (const auto& line : world.events)
        count += line.value("event", "") == "pref_saved" && line.value("key", "") == key;
    return count;
}

// FinishRunEarning replaces the run's own earnings after the game is over and before the dialog
// opens, which makes the payout exact: 100 + 1234 = 1334.
TEST(Collect, PaysTheEarningsTakenWhenTheDialogOpenedZeroesThemAndStartsTheNextRun) {
    EconomyWorld world({"CURRENT_MONEY=100"});
    world.Tap();
    world.FinishRunEarning(1234);
    EXPECT_EQ(world.TextOf("ResultDialog(Clone)/Canvas/got_rewards"), "◆ 1,234");
    EXPECT_EQ(world.TextOf(std::string(kResultCollect) + "/Text"), "Collect ◆ 1,234");
    MoneyManager::blockDestroyMoney = 99999;  // a later change does not change what the open dialog pays

    world.Collect(kResultCollect);
    EXPECT_EQ(world.Money(), 1334);
    // Zero, not 99999 - 1234 = 98765: collecting clears the counter whatever it holds by then.
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_GE(world.Index("collected", {{"button", "ButtonCollect"}, {"amount", 1234}}), 0);
    EXPECT_GE(world.Index("scene_load_requested", {{"name", "MainScene"}}), 0);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog}) << "the next run waits";
    EXPECT_EQ(world.TextOf("TopDialog(Clone)/Canvas/curent_money"), "$1,334");
    EXPECT_EQ(EconomyWorld::Stored("IS_FIRST_PLAY"), "False");
    EXPECT_EQ(EconomyWorld::Stored("IS_SECOND_PLAY"), "True");
}

TEST(Collect, TheFirstPlayFlagsFlipOnceAndTheSecondResultEndsTheSecondPlay) {
    EconomyWorld world;
    world.PlayUntilResult();
    EXPECT_EQ(Saves(world, "IS_SECOND_PLAY"), 0) << "nothing is stored while the first play lasts";
    world.Collect(kResultCollect);
    EXPECT_EQ(EconomyWorld::Stored("IS_SECOND_PLAY"), "True");

    world.PlayUntilResult();
    EXPECT_EQ(EconomyWorld::Stored("IS_SECOND_PLAY"), "False") << "the second run's result ends the second play";
    world.Collect(kResultCollect);
    world.PlayUntilResult();
    world.Collect(kResultCollect);
    // Over three runs IS_FIRST_PLAY is written once, at the first collect. IS_SECOND_PLAY is
    // written twice, True at the first collect and False at the second result, and the third run
    // adds nothing.
    EXPECT_EQ(Saves(world, "IS_FIRST_PLAY"), 1);
    EXPECT_EQ(Saves(world, "IS_SECOND_PLAY"), 2);
    EXPECT_EQ(EconomyWorld::Stored("IS_SECOND_PLAY"), "False");
}

TEST(Collect, WithoutASceneManagerTheEngineLoadsTheNextRunItself) {
    EconomyWorld world;
    world.PlayUntilResult();
    // Destroyed while the result dialog is already open, so the click itself has to manage without
    // the manager.
    world.engine->DestroyImmediate(world.ObjectAt("SceneManager"));
    world.Collect(kResultCollect);
    EXPECT_GE(world.Index("scene_load_requested", {{"name", "MainScene"}}), 0);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
}

TEST(ResumeCollect, PaysTheOfflineRewardAndLeavesTheTopDialogWithoutStartingARun) {
    EconomyWorld world(kReturningPlayer);
    // Ten minutes away are worth $10 here, and no money is stored beforehand, so the balance after
    // collecting is exactly 10.
    world.Away(minutes(10));
    EXPECT_EQ(world.TextOf(std::string(kResumeCollect) + "/Text"), "Collect $10");
    world.Collect(kResumeCollect);
    EXPECT_EQ(world.Money(), 10);
    EXPECT_EQ(MoneyManager::offlineRewardMoney, 0);
    EXPECT_GE(world.Index("collected", {{"button", "ButtonResumeCollect"}, {"amount", 10}}), 0);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
    EXPECT_FALSE(world.Logged("run_started")) << "the collect's touch is the button's";
    EXPECT_FALSE(world.Logged("scene_load_requested"));
    world.Tap();
    EXPECT_TRUE(world.Logged("run_started")) << "the next tap on the play area starts the run";
}

TEST(RunCycle, TenRunsInOneProcessRaiseMoneyByEachRunsEarnings) {
    EconomyWorld world;
    std::int64_t expected = 0;
    for (int run = 0; run < 10; ++run) {
        // The first run is won with its drag, the rest run into the end wall.
        if (run == 0)
            world.PlayUntilResult("stage_1_win");
        else
            world.PlayUntilResult();
        // Must be read before Collect, which sets the counter back to zero.
        expected += MoneyManager::blockDestroyMoney;
        world.Collect(kResultCollect);
        ASSERT_EQ(world.Money(), expected) << "after run " << run + 1;
        ASSERT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
    }
    EXPECT_GT(expected, 0) << "the won run paid its bonus";
    EXPECT_EQ(world.Count("collected"), 10);
    // Each collect loaded the scene again, so a manager that was duplicated or lost on a reload
    // would show up in these counts.
    EXPECT_EQ(world.engine->FindObjectsOfType<Kelvra::Manager::SceneManager>().size(), 1u);
    EXPECT_EQ(world.engine->FindObjectsOfType<Kelvra::Manager::DialogManager>().size(), 1u);
    EXPECT_EQ(world.engine->FindObjectsOfType<Kelvra::Manager::PlayerDataManager>().size(), 1u);
    EXPECT_EQ(world.engine->FindObjectsOfType<MoneyManager>().size(), 1u);
}

}  // namespace
