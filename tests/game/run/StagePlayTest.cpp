#include <gtest/gtest.h>

#include <string>

#include "game/run/RunWorld.h"

namespace {

using Kelvra::Dialogs::DialogId;

struct StagePlay {
    int level;
    const char* script;  // in tests/data/scripts; empty: one tap and nothing else
    bool won;
    int disksAtTheEnd;  // carried on both arms together
};

class StagePlayTest : public ::testing::TestWithParam<StagePlay> {};

// The real stage with real physics: a tap alone falls into the pit of every stage; the right drags win it.
TEST_P(StagePlayTest, PlaysTheStageToItsEnding) {
    const StagePlay play = GetParam();
    runtest::RunWorld world({"LEVEL_COUNT=" + std::to_string(play.level)});
    const std::string script =
        *play.script ? runtest::ScriptText(play.script) : std::string("10 down 540 960\n14 up\n");
    ASSERT_FALSE(script.empty());
    const int frames = world.PlayScript(script, 2600, [&] { return world.Logged("run_ended"); });
    ASSERT_TRUE(world.Logged("run_ended")) << "no ending after " << frames << " frames";
    EXPECT_EQ(world.events[world.Index("run_ended")]["won"], play.won);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::ResultDialog});
    EXPECT_EQ(world.Player().LevelCount(), play.level + (play.won ? 1 : 0));
    EXPECT_EQ(world.Player().PlayCount(), 2) << "the first play is number 1";
    EXPECT_EQ(world.Player().CurrentLeftOwnDiskCount() + world.Player().CurrentRightOwnDiskCount(),
              play.disksAtTheEnd);
    if (play.won) {
        // Entering the goal area turned the camera on the way; the disks rode the rails and were let go.
        EXPECT_GE(world.ObjectAt("Runner/Main Camera").transform().LocalPosition().x, 4.9f);
        EXPECT_LT(world.Index("disk_solid"), world.Index("disks_released"));
    } else {
        EXPECT_EQ(world.Index("disks_released"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(StagePlay, StagePlayTest,
                         ::testing::Values(StagePlay{1, "", false, 4}, StagePlay{2, "", false, 4},
                                           StagePlay{3, "", false, 16}, StagePlay{1, "stage_1_win", true, 10},
                                           StagePlay{2, "stage_2_win", true, 14},
                                           StagePlay{3, "stage_3_win", true, 26},
                                           StagePlay{3, "stage_3_full_stack", true, 30}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (*info.param.script ? std::string("_") + info.param.script : "_tapOnly");
                         });

}  // namespace
