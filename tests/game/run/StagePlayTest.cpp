#include <gtest/gtest.h>

#include <string>

#include "game/run/RunWorld.h"

namespace {

using Kelvra::Dialogs::DialogId;

struct StagePlay {
    int level;
    bool won;
};

class StagePlayTest : public ::testing::TestWithParam<StagePlay> {};

// With one tap and no further input, the runner reaches the end of the real stage with real physics.
TEST_P(StagePlayTest, OneTapPlaysTheStageToItsEnding) {
    const StagePlay play = GetParam();
    runtest::RunWorld world({"LEVEL_COUNT=" + std::to_string(play.level)});
    world.Frames(2);
    world.Tap();
    int frames = 0;
    while (!world.Logged("run_ended") && frames < 1500) {
        world.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(world.Logged("run_ended")) << "no ending after " << frames << " frames";
    EXPECT_EQ(world.events[world.Index("run_ended")]["won"], play.won);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::ResultDialog});
    EXPECT_EQ(world.Player().LevelCount(), play.level + (play.won ? 1 : 0));
    EXPECT_EQ(world.Player().PlayCount(), 2) << "the first play is number 1";
    // Entering the goal area turned the camera rig on the way (stages that reach it).
    if (play.won) {
        EXPECT_GE(world.engine->Find("Runner/CameraRig")->transform().LocalPosition().x, 4.9f);
    }
}

INSTANTIATE_TEST_SUITE_P(StagePlay, StagePlayTest,
                         ::testing::Values(StagePlay{1, true}, StagePlay{2, true}, StagePlay{3, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
