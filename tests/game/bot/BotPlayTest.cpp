#include <gtest/gtest.h>

#include <string>

#include "diskrider/BuiltInCommands.h"
#include "diskrider/bot/Bot.h"
#include "game/run/RunWorld.h"

namespace {

// Plays one run of that stage with the bot, as the headless driver does, until the run has ended.
struct BotRun {
    runtest::RunWorld world;
    bool ended = false;

    BotRun(int level, float skill, std::uint64_t seed) : world({"LEVEL_COUNT=" + std::to_string(level)}, seed) {
        RegisterBuiltInScriptCommands();
        bot::Bot player(*world.engine, {skill, seed, true});
        for (int frame = 1; frame <= 3000 && !player.QuitRequested(); ++frame) {
            EXPECT_EQ(player.BeforeFrame(frame, {1, 1}), "");
            world.Frames(1);
        }
        ended = world.Logged("run_ended");
    }
    bool Won() const { return ended && world.events[world.Index("run_ended")]["won"] == true; }
};

struct Play {
    int level;
    std::uint64_t seed;
};

class BotWinsTest : public ::testing::TestWithParam<Play> {};

// The best player wins every stage, whatever the game's own random numbers do with broken disks.
TEST_P(BotWinsTest, SkillOneWins) {
    const Play play = GetParam();
    BotRun run(play.level, 1.0f, play.seed);
    ASSERT_TRUE(run.ended) << "stage " << play.level << " has no ending";
    EXPECT_TRUE(run.Won()) << "stage " << play.level << ", seed " << play.seed;
    EXPECT_EQ(run.world.Index("disk_broken"), -1) << "the best line breaks no disk at a gate";
    // The bot gave its input through the pointer: the tap, then a held press dragged up or down.
    const int tap = run.world.Index("bot_input", {{"kind", "down"}});
    ASSERT_GE(tap, 0);
    EXPECT_LT(tap, run.world.Index("run_started"));
    EXPECT_GE(run.world.Index("bot_input", {{"kind", "move"}}), 0);
    EXPECT_GE(run.world.Index("arm_angle"), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, BotWinsTest,
                         ::testing::Values(Play{1, 1}, Play{1, 7}, Play{1, 42}, Play{2, 1}, Play{2, 7}, Play{2, 42},
                                           Play{3, 1}, Play{3, 7}, Play{3, 42}));

// The worst player still reaches an ending on every stage: nothing in the lane holds a runner for good.
TEST(BotPlayTest, EveryRunEndsAtAnySkill) {
    for (int level = 1; level <= 3; ++level)
        for (float skill : {0.0f, 0.5f}) {
            BotRun run(level, skill, 3);
            EXPECT_TRUE(run.ended) << "stage " << level << ", skill " << skill;
            EXPECT_GE(run.world.Index("dialog_shown", {{"id", "ResultDialog"}}), 0);
        }
}

}  // namespace
