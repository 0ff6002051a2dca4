#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace {

using platform::Json;

// The state dump of a short (two-frame) headless run of the real executable with a fresh store, and its log.
struct FreshStart {
    Json state;
    std::vector<Json> events;

    explicit FreshStart(const std::string& extra = "", const std::string& script = "", int frames = 2) {
        std::random_device random;
        const auto dir = std::filesystem::temp_directory_path() / ("diskrider_e2e_course_" + std::to_string(random()));
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string(DISKRIDER_EXE) + " --headless --assets " + DISKRIDER_ASSET_DIR +
                                    " --data-dir " + (dir / "data").string() + " --script " +
                                    (dir / "script.txt").string() + " --events " + (dir / "events.jsonl").string() +
                                    " --state " + (dir / "state.json").string() + " --max-frames " + std::to_string(frames) + " " + extra +
                                    " > " + (dir / "out.txt").string() + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream stateFile(dir / "state.json");
        state = Json::parse(stateFile, nullptr, false);
        std::ifstream log(dir / "events.jsonl");
        for (std::string line; std::getline(log, line);)
            if (!line.empty()) events.push_back(Json::parse(line, nullptr, false));
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    int Count(const std::string& event) const {
        int count = 0;
        for (const Json& line : events) count += line.value("event", "") == event;
        return count;
    }
};

TEST(CourseStart, AFreshStoreDumpsTheLayout) {
    FreshStart run;
    EXPECT_EQ(run.state["course"], (Json{{"check_point_count", 3},
                                         {"loop_count", 1},
                                         {"goal_checkpoint", 1},
                                         {"checkpointPosZ", {74.0, 142.0}},
                                         {"newCheckpointPosZ", {74.0, 142.0}},
                                         {"best_distance", nullptr}}));
    EXPECT_EQ(run.state["row_pool"], (Json{{"size", 102}, {"active", 68}, {"dead", 0}}));
    EXPECT_EQ(run.state["floors"], (Json{{"baseLineNum", 3}, {"blockRowCount", 1}, {"baseCount", 1},
                                         {"bases", {"base_line_1", "base_line_2", "base_line_3"}}}));
    EXPECT_EQ(run.Count("floor_base_created"), 2);
    EXPECT_EQ(run.Count("course_checkpoint"), 2);
    EXPECT_EQ(run.Count("pool_grew"), 0);
}

TEST(CourseStart, AStoredBestDistancePlacesTheMarkerThere) {
    FreshStart run("--pref MAX_POSITION=45 --pref GOAL_CHECKPOINT=2");
    EXPECT_EQ(run.state["course"]["best_distance"], 45.0);
    EXPECT_EQ(run.state["course"]["newCheckpointPosZ"], (Json{142.0}));
}

TEST(CourseStart, ScriptCommandsRemoveAndAddSections) {
    // The layout is made in frame 1; the commands come after it.
    FreshStart run("", "2 floor delete_row\n2 floor delete_base\n3 course create_section 2\n", 3);
    EXPECT_EQ(run.state["floors"]["baseCount"], 2);
    EXPECT_EQ(run.state["floors"]["blockRowCount"], 2);
    EXPECT_EQ(run.state["floors"]["bases"], (Json{"base_line_2", "base_line_3"}));
    EXPECT_EQ(run.state["course"]["checkpointPosZ"], (Json{74.0, 142.0, 210.0, 278.0}));
    // Sections 3 and 4 take the 34 rows freed with base 1 and the 34 never used: the pool does not grow.
    EXPECT_EQ(run.state["row_pool"], (Json{{"size", 102}, {"active", 102}, {"dead", 0}}));
    EXPECT_EQ(run.Count("pool_grew"), 0);
    EXPECT_EQ(run.Count("floor_row_returned"), 1);
}

}  // namespace
