#include <gtest/gtest.h>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

// Stage 1's winning run: every destroyed block and the goal shake and flash the picture in the frame
// they happen, the goal hardest.
TEST(ImpactFeedback, DestroyedBlocksAndTheGoalShakeAndFlashInTheirFrame) {
    HeadlessRun run(ScriptText("stage_1_win"), 1400);
    ASSERT_EQ(run.exitCode, 0);
    int blocks = 0;
    for (int i = run.Find("block_destroyed"); i >= 0; i = run.Find("block_destroyed", Json::object(), i + 1)) {
        ++blocks;
        const int shake = run.Find("screen_shake", {{"reason", "block_destroyed"}, {"frame", run.events[i]["frame"]}});
        EXPECT_GE(shake, 0) << "no shake for " << run.events[i].dump();
    }
    EXPECT_GT(blocks, 0);
    const int goal = run.Find("screen_shake", {{"reason", "goal"}});
    ASSERT_GE(goal, 0);
    EXPECT_EQ(run.events[goal]["strength"], 1.0);
    EXPECT_EQ(run.events[goal]["flash"], true);
    const int block = run.Find("screen_shake", {{"reason", "block_destroyed"}});
    EXPECT_LT(run.events[block]["strength"].get<double>(), 1.0);
}

}  // namespace
