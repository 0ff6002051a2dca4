/*
 * Checks how the course gains and loses its bases and rows, how blocks get their hit points from
 * the grid, and how that grid is read from CSV text. The Floors tests run in a loaded run world,
 * set the managers' counters and grid directly, make one call, then compare the scene, the row
 * pool, the log and the events. The floor manager's counters name the next row or base to remove,
 * so most expectations come in pairs: what went away, and where the counter stands. The
 * BlockSettings tests need no world and call the parser alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Manager/BlockManager.h"
#include "Manager/BlockRowManager.h"
#include "Manager/FloorManager.h"
#include "Util/CSVReader.h"
#include "game/run/RunWorld.h"
#include "platform/core/Log.h"

namespace {

using Kelvra::Manager::BlockManager;
using Kelvra::Manager::BlockRowManager;
using Kelvra::Manager::FloorManager;
using Kelvra::Util::CSVReader;

class Floors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.loaded);
        // The first frame runs before the log is captured and cleared, so a test that expects
        // exactly one line sees only what its own calls wrote.
        world.Frames(1);
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
    }
    void TearDown() override { platform::Log::CaptureForTests(false); }
    FloorManager& Manager() {
        return Need(world.engine->FindObjectOfType<FloorManager>(), "the floor manager");
    }
    // Gives each tagged base as its name and its z cut to a whole number, for example
    // "base_line_4@300", so one string comparison covers both name and place.
    std::vector<std::string> Bases() {
        std::vector<std::string> names;
        for (auto* base : world.engine->FindAllWithTag("base"))
            names.push_back(base->Name() + "@" +
                            std::to_string(static_cast<int>(base->transform().Position().z)));
        return names;
    }

    runtest::RunWorld world;
};

TEST_F(Floors, CreateBaseAddsBasesAfterTheLastOneKnown) {
    struct Case {
        int known;
        int createNum;
        std::vector<std::string> added;
        int knownAfter;
    };
    // Base n stands at z = 100 * (n - 1). With 3 known and 2 asked for, bases 4 and 5 appear at
    // 300 and 400 and the known number becomes 5. Zero or a negative number makes nothing and
    // leaves the known number alone.
    const std::vector<Case> cases = {
        {3, 2, {"base_line_4@300", "base_line_5@400"}, 5},
        {3, 0, {}, 3},
        {3, -2, {}, 3},
        // With none known, base 1 is never made: a call for 3 makes bases 2 and 3.
        {0, 3, {"base_line_2@100", "base_line_3@200"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.known) + " known, " + std::to_string(c.createNum) + " asked for");
        const std::vector<std::string> before = Bases();
        Manager().baseLineNum = c.known;
        Manager().createBase(c.createNum);
        std::vector<std::string> after = Bases();
        // Dropping as many entries as there were before leaves the new bases. This relies on the
        // tag search listing new objects after the old ones.
        after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(after, c.added);
        EXPECT_EQ(Manager().baseLineNum, c.knownAfter);
        // Bases made beyond number 3 go at once, not at the end of a frame, because the next case
        // takes its "before" list without running a frame.
        for (auto* base : world.engine->FindAllWithTag("base"))
            if (base->Name() != "base_line_1" && base->Name() != "base_line_2" &&
                base->Name() != "base_line_3")
                world.engine->DestroyImmediate(*base);
    }
}

TEST_F(Floors, DeleteBlockRowReturnsRowsInPoolOrderAndWrapsOnlyToARowThatIsThere) {
    FloorManager& floors = Manager();
    auto* course = BlockRowManager::Instance();
    // Three calls return rows 1, 2 and 3 and move the counter on to 4; 68 active rows become 65.
    for (int i = 0; i < 3; ++i) floors.deleteBlockRow();
    EXPECT_EQ(floors.blockRowCount, 4);
    EXPECT_EQ(course->_pool->ActiveCount(), 65u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(course->_pool->_poolObjList[static_cast<std::size_t>(n - 1)]->ActiveSelf()) << n;

    course->_pool->GetObject();  // block_row1 is in use again
    floors.blockRowCount = 69;   // past the last active row
    // GetObject raised the active count to 66. Row 69 is not active, so the call falls back to row
    // 1, returns that one and leaves the counter at 2, the row after it.
    floors.deleteBlockRow();
    EXPECT_EQ(floors.blockRowCount, 2);
    EXPECT_EQ(course->_pool->ActiveCount(), 65u);

    // Neither the counted row nor the first one is active: nothing happens, the counter stays.
    floors.blockRowCount = 200;
    floors.deleteBlockRow();
    EXPECT_EQ(floors.blockRowCount, 200);
    EXPECT_EQ(course->_pool->ActiveCount(), 65u);
}

TEST_F(Floors, DeleteBaseWithoutThatBaseStillRemovesItsCheckpointAndCountsOn) {
    FloorManager& floors = Manager();
    floors.baseCount = 5;
    world.engine->CreateObject("checkpoint_5");
    floors.deleteBase();
    EXPECT_EQ(world.engine->Find("checkpoint_5"), nullptr);
    EXPECT_EQ(floors.baseCount, 6);
    // The missing base costs one log line and a null name in the event, but it does not hold up
    // the sequence: the checkpoint still goes and the counter moves from 5 to 6.
    ASSERT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_NE(platform::Log::Captured()[0].find("base_line_5"), std::string::npos);
    EXPECT_GE(world.Index("floor_base_deleted", {{"name", nullptr}, {"checkpoint", "checkpoint_5"}}), 0);

    // A base without a checkpoint of its number goes alone.
    floors.baseCount = 3;
    floors.deleteBase();
    EXPECT_EQ(world.engine->Find("base_line_3"), nullptr);
    EXPECT_EQ(floors.baseCount, 4);
}

// Rows carrying blocks: the grid gives hit points, repeating every 680 rows with 78 more a pass.
TEST_F(Floors, RowChildrenTakeTheirHitPointsFromTheGrid) {
    BlockRowManager& course = Need(BlockRowManager::Instance(), "the course generator");
    // The grid is ragged on purpose: row 0 has three columns and row 1 only one. The value just
    // under INT_MAX makes the 78 added on a second pass exceed the range of int.
    course.hpGrid = {{5, 0, -3}, {INT_MAX - 10}};
    platform::GameObject& row = world.engine->CreateObject("row");
    std::vector<BlockManager*> blocks;
    for (int k = 0; k < 4; ++k) {
        platform::GameObject& child = world.engine->CreateObject("block" + std::to_string(k), &row);
        blocks.push_back(&child.AddComponent<BlockManager>());
        blocks.back()->BLOCK_HP = 42;
    }
    struct Case {
        int r;
        int k;
        bool active;
        int hp;
        int loopCount;
    };
    // Row 680 reads grid row 0 again on the second pass, so 5 + 78 = 83; row 1360 gives 5 + 2 * 78
    // = 161. Row 2 is not in the grid, so its block is hidden. Row 681 would need INT_MAX + 68 and
    // stops at INT_MAX. The cases share one course and run in order: loopCount keeps its 3 through
    // the hidden blocks and through row 1, until row 681 sets it to 2.
    const std::vector<Case> cases = {
        {0, 0, true, 5, 1},   {680, 0, true, 83, 2},         {1360, 0, true, 161, 3},
        {0, 1, false, 42, 3}, {0, 2, false, 42, 3},          {0, 3, false, 42, 3},  // 0, below 0, no entry
        {2, 0, false, 42, 3}, {1, 0, true, INT_MAX - 10, 3}, {681, 0, true, INT_MAX, 2},
    };
    course.loopCount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.r) + ", column " + std::to_string(c.k));
        BlockManager& block = *blocks[static_cast<std::size_t>(c.k)];
        block.BLOCK_HP = 42;
        // The block starts in the opposite state, so the call itself must show or hide it. The 42
        // set above shows that a hidden block's hit points are not touched.
        block.gameObject().SetActive(!c.active);
        course.CreateBlockRow(block.gameObject(), c.r, c.k);
        EXPECT_EQ(block.gameObject().ActiveSelf(), c.active);
        EXPECT_EQ(block.BlockHp(), c.hp);
        if (c.active) {
            // Rows and columns go in counted from 0, but the block keeps them counted from 1.
            EXPECT_EQ(block.Row(), c.r + 1);
            EXPECT_EQ(block.Col(), c.k + 1);
        }
        EXPECT_EQ(course.loopCount, c.loopCount);
    }
}

// Building a section fills every child of every row, columns counted from 0; a block the grid has no
// entry for is hidden, said once for its section.
TEST_F(Floors, SectionBuildingFillsEachRowsBlocksFromTheGrid) {
    BlockRowManager& course = Need(BlockRowManager::Instance(), "the course generator");
    Manager().deleteBase();  // section 1's rows go back to the pool: 68 free copies for two sections
    constexpr int kColumns = 3;
    for (const auto& entry : course._pool->_poolObjList) {
        platform::GameObject* row = entry.Get();
        ASSERT_NE(row, nullptr);
        // Rows in use are passed over, since a new section is built from the pool's free copies.
        if (row->ActiveSelf()) continue;
        for (int k = 0; k < kColumns; ++k)
            world.engine->CreateObject("block" + std::to_string(k), row).AddComponent<BlockManager>();
    }
    // Grid rows 68 to 135 give 10g + k + 1; column 2 has no entry in rows 100 to 110 (sections 3 and 4).
    course.hpGrid.assign(136, {});
    for (int g = 68; g < 136; ++g) {
        for (int k = 0; k < kColumns; ++k)
            course.hpGrid[static_cast<std::size_t>(g)].push_back(10 * g + k + 1);
        // The last entry pushed is column 2's, so these rows keep columns 0 and 1. The gap crosses
        // the border between the two sections, which lets the log check below expect a line from
        // each.
        if (g >= 100 && g <= 110) course.hpGrid[static_cast<std::size_t>(g)].pop_back();
    }
    platform::Log::ClearCaptured();
    course.CreateSection(2);
    // Rows already returned to the pool keep their places in this list, so index r is still course
    // row r.
    ASSERT_EQ(course.list_blockRow_.size(), 136u);
    for (int r = 68; r < 136; ++r) {
        platform::GameObject* row = course.list_blockRow_[static_cast<std::size_t>(r)].Get();
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->ChildCount(), static_cast<std::size_t>(kColumns)) << r;
        for (int k = 0; k < kColumns; ++k) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(k));
            platform::GameObject& child = row->Child(static_cast<std::size_t>(k));
            const bool missing = k == 2 && r >= 100 && r <= 110;
            EXPECT_EQ(child.ActiveSelf(), !missing);
            if (missing) continue;
            const BlockManager* block = child.GetComponent<BlockManager>();
            ASSERT_NE(block, nullptr);
            // Row 70, column 1 must hold 10 * 70 + 1 + 1 = 702, a value that gives away a mixed-up
            // row or column.
            EXPECT_EQ(block->BlockHp(), 10 * r + k + 1);
            EXPECT_EQ(block->Row(), r + 1);
            EXPECT_EQ(block->Col(), k + 1);
        }
    }
    // Eleven blocks are hidden, yet only two lines may appear, as the message is given per section
    // and not per block.
    std::vector<std::string> gridLines;
    for (const std::string& line : platform::Log::Captured())
        if (line.find("hit-point grid") != std::string::npos) gridLines.push_back(line);
    ASSERT_EQ(gridLines.size(), 2u) << "one line for each of the two sections";
    EXPECT_NE(gridLines[0].find("section 3"), std::string::npos) << gridLines[0];
    EXPECT_NE(gridLines[1].find("section 4"), std::string::npos) << gridLines[1];
}

TEST(BlockSettings, ReadsOneGridRowALineWithEmptyAndUnreadableCellsAsZero) {
    // The blank second line still counts as a grid row and becomes {0}, so later rows keep their
    // numbers. Spaces around 7 and the carriage return after -2 are ignored, "x" and the empty
    // cell become 0, and the last line needs no line break.
    const CSVReader::BlockGrid grid = CSVReader::ParseBlockSettings("3,0,12\n\n 7 ,x,,-2\r\n9");
    EXPECT_EQ(grid, (CSVReader::BlockGrid{{3, 0, 12}, {0}, {7, 0, 0, -2}, {9}}));
    EXPECT_TRUE(CSVReader::ParseBlockSettings("").empty());
    // A number too large for int counts as unreadable and gives 0, not a cut-off value.
    EXPECT_EQ(CSVReader::ParseBlockSettings("99999999999"), (CSVReader::BlockGrid{{0}}));
}

// Having no settings is a normal state: loading gives an empty grid and writes nothing to the log.
TEST(BlockSettings, NoneShipSoTheGridIsEmpty) {
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    EXPECT_TRUE(CSVReader::LoadBlockSettingsList().empty());
    EXPECT_TRUE(platform::Log::Captured().empty());
    platform::Log::CaptureForTests(false);
}

}  // namespace
