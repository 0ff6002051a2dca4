/*
 * Checks how the course is laid out along z: sections of block rows taken from a pool, a
 * checkpoint at the end of each section, and the floor bases the rows hang on. Start builds a
 * world from the given prefs and runs one frame, in which the floor manager and the course
 * generator set themselves up; the tests then add sections or delete bases and compare objects,
 * pool counts, events and log lines. The checkpoint lists are static members of BlockRowManager,
 * so they are shared by every generator and outlive a scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Game/GameCommands.h"
#include "Game/GameState.h"
#include "Manager/BlockRowManager.h"
#include "Manager/FloorManager.h"
#include "game/run/RunWorld.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptCommands.h"

namespace {

using Kelvra::Manager::BlockRowManager;
using Kelvra::Manager::FloorManager;
using platform::Json;

class CourseLayout : public ::testing::Test {
protected:
    // Capturing begins after the scene is loaded and before the first frame, in which the course
    // is laid out, so the log holds what the layout writes. A second call replaces the world.
    void Start(const std::vector<std::string>& prefs = {}) {
        world.emplace(prefs);
        ASSERT_TRUE(world->loaded);
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        world->Frames(1);
    }
    void TearDown() override { platform::Log::CaptureForTests(false); }

    BlockRowManager& Course() { return Need(BlockRowManager::Instance(), "the course generator"); }
    FloorManager& Floors() {
        return Need(world->engine->FindObjectOfType<FloorManager>(), "the floor manager");
    }
    platform::GameObject* Row(int r) { return Course().list_blockRow_.at(static_cast<std::size_t>(r)).Get(); }
    static std::string ParentName(const platform::GameObject& object) {
        return object.Parent() ? object.Parent()->Name() : "(none)";
    }
    // Counts lines, not hits: a line that holds the part twice still adds one.
    int CountLogged(const std::string& part) {
        int count = 0;
        for (const auto& line : platform::Log::Captured()) count += line.find(part) != std::string::npos;
        return count;
    }

    std::optional<runtest::RunWorld> world;
};

TEST_F(CourseLayout, AFreshStoreLaysOutTwoSectionsOnTwoFloorBases) {
    Start();
    ASSERT_EQ(Course().list_blockRow_.size(), 68u);
    for (int r = 0; r < 68; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        platform::GameObject* row = Row(r);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Name(), "block_row" + std::to_string(r + 1));
        // 34 rows, two apart, make a section 68 long: rows 0 to 33 run from z 8 to 74, where
        // checkpoint 1 stands, and row 34 opens the next section at 76.
        EXPECT_EQ(row->transform().Position(), platform::Vec3(0, 0, 8 + 2 * r));
        EXPECT_EQ(ParentName(*row), r < 34 ? "base_line_1" : "base_line_2");
        EXPECT_TRUE(row->ActiveSelf());
    }
    for (auto [name, z] : {std::pair{"checkpoint_1", 74.0f}, std::pair{"checkpoint_2", 142.0f}}) {
        platform::GameObject* checkpoint = world->engine->Find(name);
        ASSERT_NE(checkpoint, nullptr) << name;
        EXPECT_EQ(checkpoint->transform().Position(), platform::Vec3(0, 0, z));
        // Without a parent it is not destroyed along with a floor base; deleteBase has to remove
        // it separately.
        EXPECT_EQ(checkpoint->Parent(), nullptr);
    }
    EXPECT_EQ(world->engine->Find("checkpoint_3"), nullptr);
    EXPECT_EQ(BlockRowManager::checkpointPosZ, (std::vector<float>{74, 142}));
    EXPECT_EQ(BlockRowManager::newCheckpointPosZ, (std::vector<float>{74, 142}));
    // The number the next checkpoint gets, not how many exist: two stand, so it is 3.
    EXPECT_EQ(Course().CheckPointCount, 3);
    // Room for three sections of 34 rows, of which two are in use, so one more fits without
    // growth.
    EXPECT_EQ(Course()._pool->Size(), 102u);
    EXPECT_EQ(Course()._pool->ActiveCount(), 68u);
    EXPECT_EQ(Course().BestDistanceMarker(), nullptr);
    // The floor manager started first: bases 2 and 3 were created ahead.
    EXPECT_EQ(Floors().baseLineNum, 3);
    for (int n = 1; n <= 3; ++n) {
        platform::GameObject* base = world->engine->Find("base_line_" + std::to_string(n));
        ASSERT_NE(base, nullptr) << n;
        EXPECT_EQ(base->Tag(), "base");
        EXPECT_EQ(base->transform().Position().z, 100.0f * static_cast<float>(n - 1));
    }
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
}

// A checkpoint counts as new when its number is at least the stored goal: 2 leaves only 142, 3
// leaves none. Text that is no number filters nothing, like 0.
TEST_F(CourseLayout, TheGoalCheckpointDecidesWhichCheckpointsCountAsNew) {
    const std::vector<std::pair<std::string, std::vector<float>>> cases = {
        {"1", {74, 142}}, {"2", {142}}, {"3", {}}, {"0", {74, 142}}, {"two", {74, 142}}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE("GOAL_CHECKPOINT=" + stored);
        Start({"GOAL_CHECKPOINT=" + stored});
        EXPECT_EQ(BlockRowManager::newCheckpointPosZ, expected);
        EXPECT_EQ(BlockRowManager::checkpointPosZ, (std::vector<float>{74, 142}));
        world.reset();
    }
}

// 0 and text that is no number leave the marker out, while a negative distance still places it.
TEST_F(CourseLayout, TheBestDistanceMarkerStandsAtTheStoredDistance) {
    const std::vector<std::pair<std::string, std::optional<float>>> cases = {
        {"0", std::nullopt}, {"-5", -5.0f}, {"250", 250.0f}, {"far", std::nullopt}};
    for (const auto& [stored, z] : cases) {
        SCOPED_TRACE("MAX_POSITION=" + stored);
        Start({"MAX_POSITION=" + stored});
        platform::GameObject* marker = Course().BestDistanceMarker();
        ASSERT_EQ(marker != nullptr, z.has_value());
        if (marker) {
            EXPECT_EQ(marker->transform().Position(), platform::Vec3(0, 0.5f, *z));
            EXPECT_EQ(marker->Name(), "best_distance(Clone)");
            EXPECT_EQ(marker->Parent(), nullptr);
        }
        world.reset();
    }
}

TEST_F(CourseLayout, FurtherSectionsFollowOnAndThePoolGrowsWhenItRunsOut) {
    struct Case {
        int createCount;
        std::size_t rows;
        std::size_t poolSize;
        std::vector<float> checkpoints;
        // Log lines that name base_line_4: one for the section, not one for each of its 34 rows.
        int missingBaseLines;
    };
    const std::vector<Case> cases = {
        {0, 68, 102, {74, 142}, 0},
        {-3, 68, 102, {74, 142}, 0},
        {1, 102, 102, {74, 142, 210}, 0},
        {2, 136, 136, {74, 142, 210, 278}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("CreateSection(" + std::to_string(c.createCount) + ")");
        Start();
        // Rows 68 to 101 use up the 34 spare pool entries; a second section finds none left, and
        // the pool grows by 34 to 136.
        Course().CreateSection(c.createCount);
        EXPECT_EQ(Course().list_blockRow_.size(), c.rows);
        EXPECT_EQ(Course()._pool->Size(), c.poolSize);
        EXPECT_EQ(Course()._pool->ActiveCount(), c.rows);
        EXPECT_EQ(BlockRowManager::checkpointPosZ, c.checkpoints);
        // Zero and negative counts create nothing, so the next number stays 3.
        EXPECT_EQ(Course().CheckPointCount, 3 + std::max(c.createCount, 0));
        for (std::size_t r = 68; r < c.rows; ++r) {
            platform::GameObject* row = Row(static_cast<int>(r));
            EXPECT_EQ(row->transform().Position().z, 8.0f + 2.0f * static_cast<float>(r)) << r;
            // Section 3 hangs on floor base 3; section 4 has no base and stands on its own.
            EXPECT_EQ(ParentName(*row), r < 102 ? "base_line_3" : "(none)") << r;
        }
        EXPECT_EQ(CountLogged("base_line_4"), c.missingBaseLines);
        if (c.createCount >= 1) {
            EXPECT_EQ(world->ObjectAt("checkpoint_3").transform().Position().z, 210.0f);
        }
        world.reset();
    }
}

// Numbers 1 to 28 run through the areas four times, as ((c - 1) mod 7) + 1: 8 gives 1 and 14 gives
// 7. From 29 on the answer is 2.
TEST_F(CourseLayout, CheckpointsCycleThroughTheSevenAreasThenStayOnTheSecond) {
    const std::vector<std::pair<int, int>> cases = {{1, 1},  {2, 2},  {7, 7},  {8, 1},  {14, 7}, {15, 1},
                                                    {21, 7}, {22, 1}, {28, 7}, {29, 2}, {40, 2}};
    for (auto [c, t] : cases) EXPECT_EQ(BlockRowManager::CheckpointTemplateNumber(c), t) << c;
    Start();
    Course().CreateSection(1);
    // Equal positions mean that the first event for number 3 also has the expected template, name
    // and z. Two failed searches would be equal as well, which the check after this one rules out.
    EXPECT_EQ(
        world->Index(
            "course_checkpoint",
            {{"number", 3}, {"template", "Areas/checkpoint_3"}, {"name", "checkpoint_3"}, {"z", 210.0}}),
        world->Index("course_checkpoint", {{"number", 3}}));
    EXPECT_GE(world->Index("course_checkpoint", {{"number", 3}}), 0);
}

// Past the seventh the areas repeat, but a checkpoint keeps its own number: deleting base c finds it.
TEST_F(CourseLayout, LaterCheckpointsAreNamedAfterTheirNumberAndGoWithTheirBase) {
    Start();
    Course().CreateSection(8);  // checkpoints 3 to 10
    for (int c = 1; c <= 10; ++c) {
        const std::string name = "checkpoint_" + std::to_string(c);
        const platform::GameObject* checkpoint = world->engine->Find(name);
        ASSERT_NE(checkpoint, nullptr) << name;
        EXPECT_EQ(checkpoint->transform().Position().z, 68.0f * static_cast<float>(c) + 6) << name;
        EXPECT_GE(
            world->Index("course_checkpoint",
                         {{"number", c},
                          {"template", "Areas/checkpoint_" +
                                           std::to_string(BlockRowManager::CheckpointTemplateNumber(c))},
                          {"name", name},
                          {"z", 68.0 * c + 6}}),
            0)
            << name;
    }
    for (int c : {8, 10}) {
        // Aims the next deletion straight at number c instead of deleting the bases before it one
        // by one. Only three bases stand here, so the checkpoint must go even without a base of
        // its number.
        Floors().baseCount = c;
        Floors().deleteBase();
        const std::string name = "checkpoint_" + std::to_string(c);
        EXPECT_EQ(world->engine->Find(name), nullptr) << name;
        EXPECT_GE(world->Index("floor_base_deleted", {{"checkpoint", name}}), 0) << name;
    }
    EXPECT_NE(world->engine->Find("checkpoint_1"), nullptr) << "the first area's own checkpoint stays";
    EXPECT_NE(world->engine->Find("checkpoint_9"), nullptr);
}

TEST_F(CourseLayout, ADeletedBaseGivesItsRowsBackToThePoolForTheNextSection) {
    Start();
    Floors().deleteBase();
    EXPECT_EQ(world->engine->Find("base_line_1"), nullptr);
    EXPECT_EQ(world->engine->Find("checkpoint_1"), nullptr);
    EXPECT_NE(world->engine->Find("checkpoint_2"), nullptr);
    EXPECT_EQ(Floors().baseCount, 2);
    // The rows hang under the base, so they have to be detached before it is destroyed; any left
    // there would die with it and be counted as dead.
    EXPECT_EQ(Course()._pool->DeadCount(), 0u);
    EXPECT_EQ(Course()._pool->ActiveCount(), 34u);
    platform::GameObject* first = Course()._pool->_poolObjList[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), nullptr);
    EXPECT_EQ(first->transform().Position().z, 8.0f);

    Course().CreateSection(1);
    EXPECT_EQ(Course()._pool->Size(), 102u);
    EXPECT_EQ(Course()._pool->ActiveCount(), 68u);
    // The new section takes the returned rows before the 34 unused ones. The list still counts its
    // old entries, so the first new row has index 68 and stands at 8 + 2 * 68 = 144.
    EXPECT_EQ(Row(68)->Name(), "block_row1");
    EXPECT_EQ(ParentName(*Row(68)), "base_line_3");
    EXPECT_EQ(Row(68)->transform().Position().z, 144.0f);
    EXPECT_EQ(
        world->Index("floor_base_deleted", {{"name", "base_line_1"}, {"checkpoint", "checkpoint_1"}}) >= 0,
        true);
}

TEST_F(CourseLayout, BothCheckpointListsAreRebuiltOnEverySceneLoad) {
    Start();
    // Makes the lists three long first, so entries kept across the scene load would show.
    Course().CreateSection(1);
    ASSERT_EQ(BlockRowManager::checkpointPosZ.size(), 3u);
    world->Dialogs().Hide(Kelvra::Dialogs::DialogId::TopDialog);
    world->engine->LoadScene("MainScene");
    world->Frames(2);
    EXPECT_EQ(BlockRowManager::checkpointPosZ, (std::vector<float>{74, 142}));
    EXPECT_EQ(BlockRowManager::newCheckpointPosZ, (std::vector<float>{74, 142}));
    EXPECT_EQ(Course().list_blockRow_.size(), 68u);
}

// A script run that only hands out the engine.
class EngineRun final : public platform::ScriptRun {
public:
    explicit EngineRun(platform::Engine& engine) : engine_(engine) {}
    platform::Engine& engine() override { return engine_; }
    platform::Vec2 ToGameArea(platform::Vec2 point) const override { return point; }
    void Later(int, std::string, std::vector<std::string>) override {}
    void Quit() override {}

private:
    // Not owned: the engine must outlive the run.
    platform::Engine& engine_;
};

TEST_F(CourseLayout, TheScriptCommandsDriveTheFloorsAndTheCourse) {
    Start();
    RegisterGameScriptCommands();
    RegisterGameStateSections();
    EngineRun run(*world->engine);
    // The result is empty only when both the argument check and the run report nothing. The run
    // takes place even if the check complains.
    auto command = [&](const std::string& name, const std::vector<std::string>& args) {
        const platform::ScriptCommands::Command* found = platform::ScriptCommands::Find(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? found->check(args) + found->run(run, args) : std::string("missing");
    };
    for (const auto& bad : std::vector<std::vector<std::string>>{{}, {"delete"}, {"delete_row", "2"}})
        EXPECT_FALSE(platform::ScriptCommands::Find("floor")->check(bad).empty());
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {}, {"create_section"}, {"create_section", "2x"}, {"make", "1"}})
        EXPECT_FALSE(platform::ScriptCommands::Find("course")->check(bad).empty());

    EXPECT_EQ(command("floor", {"delete_row"}), "");
    EXPECT_EQ(command("floor", {"delete_base"}), "");
    EXPECT_EQ(command("course", {"create_section", "1"}), "");
    const Json state = platform::StateDump::Collect();
    EXPECT_EQ(state["floors"], (Json{{"baseLineNum", 3},
                                     {"blockRowCount", 2},
                                     {"baseCount", 2},
                                     {"bases", {"base_line_2", "base_line_3"}}}));
    // After delete_row, base 1 is left with 33 rows, so the two deletions return 34 in all: 68 -
    // 34 + 34 = 68 active, and the pool does not grow.
    EXPECT_EQ(state["row_pool"], (Json{{"size", 102}, {"active", 68}, {"dead", 0}}));
    EXPECT_EQ(state["course"]["check_point_count"], 4);
    EXPECT_EQ(state["course"]["checkpointPosZ"], (Json{74.0, 142.0, 210.0}));
    EXPECT_GE(world->Index("floor_row_returned", {{"name", "block_row1"}}), 0);
}

}  // namespace

namespace {

// A generator whose row template is missing still numbers its rows: each row is an empty entry.
TEST_F(CourseLayout, WithoutARowTemplateEveryRowIsAnEmptyEntry) {
    Start();
    platform::GameObject& other = world->engine->CreateObject("SecondCourse");
    other.AddComponent<Kelvra::Util::ObjectPool>();
    auto& generator = other.AddComponent<BlockRowManager>();
    // Set before the frame below, in which the generator starts and lays out its rows.
    generator.floorManager = &Floors();
    world->Frames(1);
    ASSERT_EQ(generator.list_blockRow_.size(), 68u);
    for (const auto& entry : generator.list_blockRow_) EXPECT_TRUE(entry.IsEmpty());
    // Both generators write the same static lists, yet only one pair of entries is here: a
    // starting generator replaces what the lists held.
    EXPECT_EQ(BlockRowManager::checkpointPosZ, (std::vector<float>{74, 142}));
    EXPECT_EQ(generator._pool->Size(), 0u);
}

// An area template that cannot be loaded leaves its checkpoint out of the course and of both lists.
TEST_F(CourseLayout, AMissingAreaTemplateLeavesItsCheckpointOut) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder; a
    // leftover with the same name is removed first.
    const fs::path copy = fs::temp_directory_path() / ("diskrider_course_" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(DISKRIDER_ASSET_DIR, copy, fs::copy_options::recursive);
    fs::remove(copy / "Areas" / "checkpoint_2.json");
    // Start does not fit here: it runs the first frame at once, and the root has to point at the
    // copy before that frame loads the areas.
    world.emplace();
    platform::Resources::SetRoot(copy);
    // A template still in the cache would hide the removed file.
    platform::Resources::ClearCache();
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    world->Frames(1);
    EXPECT_EQ(BlockRowManager::checkpointPosZ, (std::vector<float>{74}));
    EXPECT_EQ(BlockRowManager::newCheckpointPosZ, (std::vector<float>{74}));
    EXPECT_EQ(world->engine->Find("checkpoint_2"), nullptr);
    EXPECT_EQ(Course().list_blockRow_.size(), 68u);
    EXPECT_EQ(CountLogged("checkpoint 2 is left out"), 1);
    // The world goes before the root returns and the copy is deleted; clearing the cache then
    // drops what was loaded from the copy.
    world.reset();
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    platform::Resources::ClearCache();
    fs::remove_all(copy);
}

}  // namespace
