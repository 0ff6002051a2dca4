#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

int Count(const HeadlessRun& run, const std::string& event, const Json& fields = Json::object()) {
    int count = 0;
    for (int at = run.Find(event, fields); at >= 0; at = run.Find(event, fields, at + 1)) ++count;
    return count;
}

std::map<std::string, Json> Blocks(const HeadlessRun& run) {
    std::map<std::string, Json> blocks;
    for (const Json& block : run.state["blocks"]) blocks[block["object"].get<std::string>()] = block;
    return blocks;
}

// Stage 2's first pair of blocks: the stack held over the posts passes one disk of the left arm through the
// two-cube block on the left and three of the right arm through the three-cube block on the right.
TEST(BlockRun, EachDiskThroughABlockIsOneHitAndTheStackSinksAUnitAHit) {
    HeadlessRun run(ScriptText("stage_2_win"), 2600, {"--pref", "LEVEL_COUNT=2"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.Find("run_ended", {{"won", true}}), 0);
    EXPECT_EQ(Count(run, "block_hit", {{"object", "BlockLeft1"}}), 1);
    EXPECT_EQ(Count(run, "block_hit", {{"object", "BlockRight1"}}), 3);
    EXPECT_EQ(Count(run, "block_destroyed", {{"object", "BlockLeft1"}}), 0);
    EXPECT_GE(run.Find("block_damaged", {{"object", "BlockRight1"}, {"hp", 0}, {"destroyed", true}}), 0);

    const auto blocks = Blocks(run);
    // Three cubes, three disks: destroyed, out of sight, its splat on the ground and no collider left.
    EXPECT_EQ(blocks.at("BlockRight1"), (Json{{"object", "BlockRight1"},
                                              {"kind", "stacked"},
                                              {"hp", 0},
                                              {"collider", "none"},
                                              {"stack_y", -100.0},
                                              {"cubes_active", 1},
                                              {"splat_active", true}}));
    // Two cubes, one disk: one cube left, one unit down, still a trigger.
    EXPECT_EQ(blocks.at("BlockLeft1"), (Json{{"object", "BlockLeft1"},
                                             {"kind", "stacked"},
                                             {"hp", 1},
                                             {"collider", "trigger"},
                                             {"stack_y", -1.0},
                                             {"cubes_active", 1},
                                             {"splat_active", false}}));
    // Over the whole stage, every surviving hit of a stacked block vibrated 25 ms, every destroying one
    // 50 ms.
    const int hits = Count(run, "block_hit", {{"kind", "stacked"}});
    const int destroyed = Count(run, "block_destroyed");
    EXPECT_GE(destroyed, 2);
    EXPECT_EQ(Count(run, "vibrate", {{"ms", 25}}), hits - destroyed);
    EXPECT_EQ(Count(run, "vibrate", {{"ms", 50}}), destroyed);
}

TEST(BlockRun, TheBridgeOpensForEveryDiskOfTheStep) {
    HeadlessRun run(ScriptText("stage_3_win"), 2600, {"--pref", "LEVEL_COUNT=3"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.Find("run_ended", {{"won", true}}), 0);
    const int opened = Count(run, "bridge_opened", {{"object", "BridgeLeft2"}});
    EXPECT_GE(opened, 2);
    EXPECT_EQ(Count(run, "block_hit", {{"object", "BridgeLeft2"}, {"kind", "bridge"}}), opened);
    const auto blocks = Blocks(run);
    EXPECT_EQ(blocks.at("BridgeLeft2")["collider"], "none");
    EXPECT_EQ(blocks.at("BridgeLeft2")["cubes_active"], 0);
    EXPECT_EQ(blocks.at("BlockLeft1")["stack_y"], -100.0);
    // The four-cube block beside the bridge takes the right arm's four disks.
    EXPECT_EQ(Count(run, "block_hit", {{"object", "BlockRight2"}}), 4);
    EXPECT_EQ(blocks.at("BlockRight2")["hp"], 0);
    EXPECT_EQ(blocks.at("BlockRight2")["stack_y"], -100.0);
}

// Blocks never stand in the runner's way: without drags stage 3 is still lost at the end wall.
TEST(BlockRun, BlocksChangeNoEnding) {
    HeadlessRun run("10 down 540 960\n14 up\n", 900, {"--pref", "LEVEL_COUNT=3"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Find("run_ended", {{"won", false}}), 0);
    for (const Json& block : run.state["blocks"]) EXPECT_NE(block["collider"], "solid") << block.dump();
}

}  // namespace
