#include <gtest/gtest.h>

#include <string>

#include "Manager/BlockManager.h"
#include "diskrider/BuiltInCommands.h"
#include "diskrider/bot/Bot.h"
#include "diskrider/bot/BotView.h"
#include "game/run/RunWorld.h"

namespace {

// Plays one run of that stage with the bot, as the headless driver does, until the run has ended.
struct BotRun {
    runtest::RunWorld world;
    bool ended = false;

    BotRun(int level, float skill, std::uint64_t seed)
        : world({"LEVEL_COUNT=" + std::to_string(level)}, seed) {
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
                         ::testing::Values(Play{1, 1}, Play{1, 7}, Play{1, 42}, Play{2, 1}, Play{2, 7},
                                           Play{2, 42}, Play{3, 1}, Play{3, 7}, Play{3, 42}));

// The worst player still reaches an ending on every stage: nothing in the lane holds a runner for good.
// Stage 1 at skill 0.2, seed 8 swings the stack low just before the rails, into their front ends.
TEST(BotPlayTest, EveryRunEndsAtAnySkill) {
    struct Case {
        int level;
        float skill;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{1, 0.0f, 3}, Case{1, 0.5f, 3}, Case{1, 0.2f, 8}, Case{2, 0.0f, 3},
                          Case{2, 0.5f, 3}, Case{3, 0.0f, 3}, Case{3, 0.5f, 3}}) {
        BotRun run(c.level, c.skill, c.seed);
        EXPECT_TRUE(run.ended) << "stage " << c.level << ", skill " << c.skill << ", seed " << c.seed;
        EXPECT_GE(run.world.Index("dialog_shown", {{"id", "ResultDialog"}}), 0);
    }
}

// The bot sees the blocks standing in the disk lanes, where they stand, and no longer once destroyed.
TEST(BotPlayTest, SeesTheBlocksStandingInTheLanes) {
    runtest::RunWorld world({"LEVEL_COUNT=1"});
    world.Frames(2);
    auto blocks = [&] {
        std::vector<bot::Box> boxes;
        for (const bot::Obstacle& piece : bot::ReadBotView(*world.engine).obstacles)
            if (piece.kind == bot::Obstacle::Kind::Block) boxes.push_back(piece.box);
        return boxes;
    };
    const std::vector<bot::Box> standing = blocks();
    ASSERT_EQ(standing.size(), 6u) << "stage 1 has three pairs of blocks";
    int nearPair = 0;
    for (const bot::Box& box : standing) {
        EXPECT_GT(std::abs(box.min.x + box.max.x) / 2, 1.5f)
            << "a block stands in a disk lane, beside the runner";
        if (std::abs((box.min.z + box.max.z) / 2 - 85.0f) < 1.0f) ++nearPair;
    }
    EXPECT_EQ(nearPair, 2) << "the first pair stands at z 85";
    world.engine->FindObjectsOfType<Kelvra::Manager::BlockManager>().front()->SetBlockHp(0);
    EXPECT_EQ(blocks().size(), 5u);
}

}  // namespace
