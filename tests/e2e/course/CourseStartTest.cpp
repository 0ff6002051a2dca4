/*
 * Starts the real executable headless for two or three frames and checks how it lays out the
 * course on an empty data folder, with stored progress, and under scripted floor commands. A
 * HeadlessRun does its work in its constructor: by the time FreshStart returns, the process has
 * ended and its log and state dump are in memory, so the tests simply read them. The state shows
 * the layout at the end, the events how it came about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using platform::Json;

// A short headless run (two frames by default) with a fresh store.
HeadlessRun FreshStart(const std::vector<std::string>& extra = {}, const std::string& script = "",
                       int frames = 2) {
    HeadlessRun run(script, frames, extra);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(run.exitCode, 0);
    return run;
}

int Count(const HeadlessRun& run, const std::string& event) {
    int count = 0;
    for (const Json& line : run.events) count += line.value("event", "") == event;
    return count;
}

TEST(CourseStart, AFreshStoreDumpsTheLayout) {
    HeadlessRun run = FreshStart();
    EXPECT_EQ(run.state["course"], (Json{{"check_point_count", 3},
                                         {"loop_count", 1},
                                         {"goal_checkpoint", 1},
                                         {"checkpointPosZ", {74.0, 142.0}},
                                         {"newCheckpointPosZ", {74.0, 142.0}},
                                         {"best_distance", nullptr}}));
    // The 68 active rows are two sections of 34, which leaves 34 of the 102 spare.
    EXPECT_EQ(run.state["row_pool"], (Json{{"size", 102}, {"active", 68}, {"dead", 0}}));
    EXPECT_EQ(run.state["floors"], (Json{{"baseLineNum", 3},
                                         {"blockRowCount", 1},
                                         {"baseCount", 1},
                                         {"bases", {"base_line_1", "base_line_2", "base_line_3"}}}));
    EXPECT_EQ(Count(run, "floor_base_created"), 2);
    EXPECT_EQ(Count(run, "course_checkpoint"), 2);
    EXPECT_EQ(Count(run, "pool_grew"), 0);
}

TEST(CourseStart, AStoredBestDistancePlacesTheMarkerThere) {
    HeadlessRun run = FreshStart({"--pref", "MAX_POSITION=45", "--pref", "GOAL_CHECKPOINT=2"});
    EXPECT_EQ(run.state["course"]["best_distance"], 45.0);
    // The 74 is gone from the list that a fresh store fills with 74 and 142.
    EXPECT_EQ(run.state["course"]["newCheckpointPosZ"], (Json{142.0}));
}

TEST(CourseStart, ScriptCommandsRemoveAndAddSections) {
    // The layout is made in frame 1; the commands come after it.
    HeadlessRun run =
        FreshStart({}, "2 floor delete_row\n2 floor delete_base\n3 course create_section 2\n", 3);
    // Both counters go up from 1 to 2 as floor is removed; they do not count what is left.
    EXPECT_EQ(run.state["floors"]["baseCount"], 2);
    EXPECT_EQ(run.state["floors"]["blockRowCount"], 2);
    EXPECT_EQ(run.state["floors"]["bases"], (Json{"base_line_2", "base_line_3"}));
    // Checkpoints lie 68 apart: 142 + 68 = 210, and 210 + 68 = 278.
    EXPECT_EQ(run.state["course"]["checkpointPosZ"], (Json{74.0, 142.0, 210.0, 278.0}));
    // Sections 3 and 4 take the 34 rows freed with base 1 and the 34 never used: the pool does not grow.
    EXPECT_EQ(run.state["row_pool"], (Json{{"size", 102}, {"active", 102}, {"dead", 0}}));
    EXPECT_EQ(Count(run, "pool_grew"), 0);
    EXPECT_EQ(Count(run, "floor_row_returned"), 1);
}

}  // namespace
