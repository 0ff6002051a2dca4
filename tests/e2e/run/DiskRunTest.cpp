#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using e2etest::ScriptText;
using platform::Json;

struct DiskRun {
    int level;
    const char* script;
    int disks;    // collected in all
    int broken;   // broken off at gates
    int carried;  // on both arms at the end
    float widestView;
};

class DiskRunTest : public ::testing::TestWithParam<DiskRun> {};

std::vector<Json> Lines(const HeadlessRun& run, const std::string& event) {
    std::vector<Json> lines;
    for (const Json& line : run.events)
        if (line.value("event", "") == event) lines.push_back(line);
    return lines;
}

// The winning scripts, played by the real executable: the log tells the story of the disks.
TEST_P(DiskRunTest, TheWinningScriptCollectsRidesAndReleasesTheDisks) {
    const DiskRun play = GetParam();
    HeadlessRun run(ScriptText(play.script), 2600, {"--pref", "LEVEL_COUNT=" + std::to_string(play.level)});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.Find("run_ended", {{"won", true}}), 0);

    // A collect goes to the shorter arm (the right one when they are even), in the slot of its count; the
    // two arms hold every disk collected so far but those broken off.
    const std::vector<Json> collected = Lines(run, "disk_collected");
    ASSERT_EQ(static_cast<int>(collected.size()), play.disks);
    const std::vector<Json> broken = Lines(run, "disk_broken");
    for (std::size_t i = 0; i < collected.size(); ++i) {
        SCOPED_TRACE(collected[i].dump());
        const bool left = collected[i]["arm"] == "left";
        const int leftBefore = collected[i]["left"].get<int>() - (left ? 1 : 0);
        const int rightBefore = collected[i]["right"].get<int>() - (left ? 0 : 1);
        EXPECT_EQ(left, leftBefore < rightBefore);
        EXPECT_EQ(collected[i]["slot"], left ? leftBefore : rightBefore);
        int brokenBefore = 0;
        for (const Json& line : broken) brokenBefore += line["frame"] < collected[i]["frame"];
        EXPECT_EQ(leftBefore + rightBefore + 1, static_cast<int>(i) + 1 - brokenBefore);
    }
    // Every applied angle lies within 0 and 90; the tap that started the run aimed nothing.
    const std::vector<Json> angles = Lines(run, "arm_angle");
    ASSERT_FALSE(angles.empty());
    for (const Json& line : angles) {
        EXPECT_GE(line["angle"].get<float>(), 0.0f);
        EXPECT_LE(line["angle"].get<float>(), 90.0f);
        EXPECT_GT(line["frame"].get<int>(), run.events[run.Find("run_started")]["frame"].get<int>());
    }
    EXPECT_EQ(static_cast<int>(Lines(run, "disk_broken").size()), play.broken);
    // Disks turned solid on the rails, and the release came past them, before the goal.
    const int solid = run.Find("disk_solid");
    const int released = run.Find("disks_released");
    ASSERT_GE(solid, 0);
    ASSERT_GT(released, solid);
    EXPECT_LT(released, run.Find("flag", {{"name", "IS_GOALED"}, {"value", true}}));
    float widest = 0;
    for (const Json& line : Lines(run, "fov")) widest = std::max(widest, line["to"].get<float>());
    EXPECT_EQ(widest, play.widestView);

    EXPECT_EQ(run.state["disks"]["left"].size() + run.state["disks"]["right"].size(),
              static_cast<std::size_t>(play.carried));
    EXPECT_EQ(run.state["disks"]["loose"], 0);
    EXPECT_NEAR(run.state["arms"]["left"].get<float>(), 60, 1e-3) << "raised by the goal";
    EXPECT_NEAR(run.state["arms"]["right"].get<float>(), 60, 1e-3);
    EXPECT_EQ(run.state["camera"]["MaxPosition"], 4);
    EXPECT_EQ(run.state["camera"]["MinPosition"], -4);
    EXPECT_EQ(run.state["camera"]["ScrollPositionZ"], 4);
    EXPECT_EQ(run.state["camera"]["ProgressPer"], 0);
    EXPECT_EQ(run.state["camera"]["nextCheckpoint"], 1);
    const int cameraStarted = run.Find("camera_started", {{"nextCheckpoint", 1}, {"targetFrameRate", 60}});
    ASSERT_GE(cameraStarted, 0);
    EXPECT_EQ(run.events[cameraStarted]["frame"], 1) << "in the scene's first frame";
}

INSTANTIATE_TEST_SUITE_P(Stages, DiskRunTest,
                         ::testing::Values(DiskRun{1, "stage_1_win", 10, 0, 10, 78},
                                           DiskRun{2, "stage_2_win", 14, 0, 14, 86},
                                           DiskRun{3, "stage_3_win", 30, 4, 26, 100},
                                           DiskRun{3, "stage_3_full_stack", 30, 0, 30, 100}),
                         [](const auto& info) { return std::string(info.param.script); });

// Without drags the side posts of stage 3 break the inner part of both stacks, the view narrows again, and
// the arms, still level, pass under the rails: the runner falls onto the end wall.
TEST(DiskRun, StageThreeWithoutDragsBreaksAtThePostsAndFallsOntoTheEndWall) {
    HeadlessRun run("10 down 540 960\n14 up\n", 900, {"--pref", "LEVEL_COUNT=3"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.Find("run_ended", {{"won", false}}), 0);
    const std::vector<Json> broken = Lines(run, "disk_broken");
    ASSERT_EQ(broken.size(), 6u);
    for (const Json& line : broken) EXPECT_TRUE(line["arm"] == "left" || line["arm"] == "right");
    EXPECT_EQ(broken.back()["left"], 8);
    EXPECT_EQ(broken.back()["right"], 8);
    EXPECT_EQ(Lines(run, "disk_destroyed").size(), 6u);
    const int lastBreak = run.Find("disk_broken", {{"name", broken.back()["name"]}});
    EXPECT_GE(run.Find("fov", {{"to", 90.0}}, lastBreak), 0)
        << "the runner's own gate contact reads 8 a side";
    EXPECT_EQ(run.Find("disk_solid"), -1);
    EXPECT_EQ(run.Find("arm_angle"), -1);
    EXPECT_EQ(run.state["disks"]["broken"], 0) << "all gone by the end";
}

}  // namespace
