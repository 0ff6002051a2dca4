/*
 * Checks the lookups of Datas against CSV tables written by the tests, and its number parsing on
 * plain strings. The two generators build the row number into the values, so a result of 2002
 * shows that POWER was read from row 2. Datas keeps a table once it has been read, so a test
 * writes its files before the first lookup and calls ResetCachesForTests when later files are to
 * be seen. The captured log shows which lookups and faults are reported and which stay silent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "Util/Datas.h"
#include "game/tables/TableFixture.h"

namespace {

using Kelvra::Util::Parameter::Datas;

// Row r of the fixture tables carries r in every value, so each lookup shows which row it read.
std::string ParameterTable(int lastRow) {
    // The title takes row 0, which puts level r at row r.
    std::string text = "LEVEL,REQUIRED_MONEY,POWER,HP,REWARD,OFFLINE_REWARD,ENEMY_POWER,ENEMY_HP\n";
    // Row 3 becomes "3,1003,2003,3003,0,3.5,0,0": the thousands tell the columns apart and the
    // rest tells the row.
    for (int r = 1; r <= lastRow; ++r)
        text += std::to_string(r) + "," + std::to_string(1000 + r) + "," + std::to_string(2000 + r) + "," +
                std::to_string(3000 + r) + ",0," + std::to_string(r) + ".5,0,0\n";
    return text;
}

// This table has no title line and starts at row 0, so level 0 has a row of its own. Row 5 becomes
// "5,0,0,0,4005,0,6005,7005".
std::string EnemyTable(int lastRow) {
    std::string text;
    for (int r = 0; r <= lastRow; ++r)
        text += std::to_string(r) + ",0,0,0," + std::to_string(4000 + r) + ",0," + std::to_string(6000 + r) +
                "," + std::to_string(7000 + r) + "\n";
    return text;
}

class DatasLookup : public TableFixture {
protected:
    // Gives 1000 lines of parameters (the title and levels 1 to 999) and 999 enemy lines (0 to
    // 998), the sizes that the clamping tests rely on.
    void WriteTables() {
        WriteAsset("MasterData/parameter.csv", ParameterTable(999));
        WriteAsset("MasterData/enemy_parameter.csv", EnemyTable(998));
    }
};

TEST_F(DatasLookup, CostAndOfflineRewardReadTheLevelsOwnRow) {
    WriteTables();
    EXPECT_EQ(Datas::GetCost(1), 1001);  // the first line after the title
    EXPECT_EQ(Datas::GetCost(999), 1999);
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(1), 1.5);
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(999), 999.5);
}

TEST_F(DatasLookup, PowerAndHpReadTheNextRowUpToTheLast) {
    WriteTables();
    struct Case {
        int level;
        int row;
    };
    // The row is level + 1, held at 999: level 997 reads 998, while 998 and 999 both read 999. The
    // largest int is in the list because adding 1 to it before clamping would overflow.
    for (Case c : {Case{1, 2}, Case{997, 998}, Case{998, 999}, Case{999, 999}, Case{5000, 999},
                   Case{std::numeric_limits<int>::max(), 999}}) {
        EXPECT_EQ(Datas::GetPower(c.level), 2000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetHp(c.level), 3000 + c.row) << "level " << c.level;
    }
    // Clamping is normal use, so it leaves nothing in the log.
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(DatasLookup, EnemyLookupsClampTheLevelToRow998) {
    WriteTables();
    struct Case {
        int level;
        int row;
    };
    // Here the level is the row itself, without the step to the next row: 5 reads row 5, and 999
    // falls back to 998.
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{998, 998}, Case{999, 998}, Case{5000, 998}}) {
        EXPECT_EQ(Datas::GetEnemyReward(c.level), 4000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetEnemyPower(c.level), 6000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetEnemyHp(c.level), 7000 + c.row) << "level " << c.level;
    }
}

TEST_F(DatasLookup, EachTableIsReadOnceAndTheOtherTableDoesNotDisturbIt) {
    WriteTables();
    // These two lookups load both tables, one after the other; the values further down must come
    // from what was kept here.
    EXPECT_EQ(Datas::GetEnemyReward(3), 4003);
    EXPECT_EQ(Datas::GetCost(3), 1003);
    // Changed resources are not seen again within the process.
    WriteAsset("MasterData/parameter.csv", "title\n1,7,7,7,0,7,0,0\n");
    WriteAsset("MasterData/enemy_parameter.csv", "0,0,0,0,9,0,9,9\n");
    EXPECT_EQ(Datas::GetCost(3), 1003);
    // Level 1 reads row 2 of the kept table, hence 2002; the new file has no such row.
    EXPECT_EQ(Datas::GetPower(1), 2002);
    EXPECT_EQ(Datas::GetEnemyReward(3), 4003);
    // The title line is counted among the rows: 1 + 999.
    EXPECT_EQ(Datas::ParameterRows().size(), 1000u);
    // After the reset the next lookup of either table reads the new file, so the cost becomes 7
    // and the enemy HP 9.
    Datas::ResetCachesForTests();
    EXPECT_EQ(Datas::GetCost(1), 7);
    EXPECT_EQ(Datas::GetEnemyHp(0), 9);
}

TEST_F(DatasLookup, IsOverCostCountsEqualityAsAffordable) {
    WriteTables();
    // The cost is 1010 here, and one coin less must not be enough.
    const std::int64_t cost = Datas::GetCost(10);
    EXPECT_TRUE(Datas::IsOverCost(cost, 10));
    EXPECT_FALSE(Datas::IsOverCost(cost - 1, 10));
    EXPECT_TRUE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 10));
    // Subtracting the cost from the smallest 64-bit value would overflow, so this holds for a
    // direct comparison.
    EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::min(), 10));
}

TEST_F(DatasLookup, ThousandsSeparatorsInQuotesAreRead) {
    WriteAsset("MasterData/parameter.csv", "title\n1,\"1,200\",5,7,0,0.5,0,0\n");
    EXPECT_EQ(Datas::GetCost(1), 1200);
    // Splitting at the quoted comma would push the later columns along by one, and column 6 would
    // then hold the 0 that stands before 0.5.
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(1), 0.5);
}

// A table with a fault is refused as it loads, with one line naming the file, the line and the column:
// every value read from it is 0 and nothing is affordable, whatever the money.
TEST_F(DatasLookup, ABrokenTableIsRefusedAsItLoadsWithOneLineNamingFileLineAndColumn) {
    const std::string heading = "LEVEL,REQUIRED_MONEY,POWER,HP,REWARD,OFFLINE_REWARD,ENEMY_POWER,ENEMY_HP\n";
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"a negative price", "parameter", heading + "1,30,10,100,0,1,0,0\n2,-5,24,222,0,1.25,0,0\n",
         "MasterData/parameter.csv line 3, column 2 (REQUIRED_MONEY): \"-5\" is negative"},
        {"a price of 0", "parameter", heading + "1,0,10,100,0,1,0,0\n",
         "line 2, column 2 (REQUIRED_MONEY): the price 0 is not 1 or more"},
        {"a price that is not a number", "parameter", heading + "1,abc,10,100,0,1,0,0\n",
         "line 2, column 2 (REQUIRED_MONEY): \"abc\" is not a 32-bit whole number"},
        {"a price past 32 bits", "parameter", heading + "1,2147483648,10,100,0,1,0,0\n",
         "line 2, column 2 (REQUIRED_MONEY): \"2147483648\" is not a 32-bit whole number"},
        {"a negative rate", "parameter", heading + "1,30,10,100,0,-0.5,0,0\n",
         "line 2, column 6 (OFFLINE_REWARD): \"-0.5\" is negative"},
        {"a rate past what a double holds", "parameter", heading + "1,30,10,100,0,1e400,0,0\n",
         "line 2, column 6 (OFFLINE_REWARD): \"1e400\" is not a decimal number"},
        {"a level left out", "parameter", heading + "1,30,10,100,0,1,0,0\n3,80,24,222,0,1.25,0,0\n",
         "line 3, column 1 (LEVEL): level 3 where level 2 belongs"},
        {"an empty line between levels", "parameter", heading + "1,30,10,100,0,1,0,0\n\n2,80,24,222,0,1.25,0,0\n",
         "line 3, column 1 (LEVEL): an empty line where level 2 belongs"},
        {"a line cut short", "parameter", heading + "1,30,10,100,0,1,0,0\n2,80",
         "line 3, column 3 (POWER): missing (the line has 2 fields)"},
        {"no table at all", "parameter", "", "MasterData/parameter: the table is missing or empty"},
        {"a negative enemy value", "enemy_parameter", "0,0,0,0,20,0,8,120\n1,0,0,0,25,0,-18,285\n",
         "MasterData/enemy_parameter.csv line 2, column 7 (ENEMY_POWER): \"-18\" is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are written sound on every pass, and then one is spoiled, so the checks on
        // the other table have good data.
        WriteTables();
        // A case without text stands for a missing file, so the one just written is removed.
        if (!c.text.empty()) WriteAsset(std::string("MasterData/") + c.file + ".csv", c.text);
        else std::filesystem::remove(platform::Resources::Root() / "MasterData" / (std::string(c.file) + ".csv"));
        // Without this the lookups would answer from the tables kept in the previous pass.
        Datas::ResetCachesForTests();
        platform::Log::ClearCaptured();
        if (std::string(c.file) == "parameter") {
            EXPECT_FALSE(Datas::ParameterTableUsable());
            // The price reads as 0, which any sum would cover, so affordability can't rest on the
            // price alone. Level 1 is refused even where the fault is in the line of level 2.
            EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 1));
            EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 2));
            EXPECT_EQ(Datas::GetCost(1), 0);
            EXPECT_EQ(Datas::GetPower(1), 0);
            EXPECT_EQ(Datas::GetOfflineReward(1), 0.0);
            EXPECT_EQ(Datas::GetEnemyHp(4), 7004) << "the other table stays usable";
        } else {
            // The fault is in row 1, yet row 0 reads 0 too: the table is refused as a whole.
            EXPECT_EQ(Datas::GetEnemyPower(0), 0);
            EXPECT_EQ(Datas::GetEnemyHp(1), 0);
            EXPECT_TRUE(Datas::ParameterTableUsable());
            EXPECT_EQ(Datas::GetCost(2), 1002);
        }
        EXPECT_TRUE(Logged({c.words})) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back());
        // One line for the fault (and the loader's own for a missing file); lookups add nothing.
        const auto faultLines = std::count_if(platform::Log::Captured().begin(), platform::Log::Captured().end(),
                                              [](const std::string& line) { return line.find("MasterData/") != std::string::npos &&
                                                                                   line.find("was not found") == std::string::npos; });
        EXPECT_EQ(faultLines, 1);
    }
}

TEST_F(DatasLookup, AMissingTableIsLookedForOnce) {
    // This lookup finds no file, and that outcome is kept just as a table would be: the files
    // written next go unseen, and the later lookups add no line to the log.
    EXPECT_EQ(Datas::GetCost(1), 0);
    WriteTables();
    platform::Log::ClearCaptured();
    EXPECT_EQ(Datas::GetCost(1), 0);
    EXPECT_EQ(Datas::GetPower(5), 0);
    EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 1));
    EXPECT_TRUE(platform::Log::Captured().empty());
}

// A sound table takes signs and blanks around its numbers and quoted thousands; past its last line a
// lookup logs the row and column, yields 0 and buys nothing.
TEST_F(DatasLookup, ASoundTableReadsLenientlyAndALevelPastItsEndIsNeverAffordable) {
    // Empty lines are accepted after the last level, while one between two levels makes the table
    // faulty.
    WriteAsset("MasterData/parameter.csv", "title\n1, +30 ,\t9\t,\"1,200\",0,0.5,0,0\n2,80,24,222,0,1.25,0,0\n\n\n");
    EXPECT_TRUE(Datas::ParameterTableUsable());
    EXPECT_EQ(Datas::GetCost(1), 30);
    EXPECT_EQ(Datas::GetCost(2), 80);
    // Level 0 reads row 1 by the next-row rule, where the 9 has tabs around it.
    EXPECT_EQ(Datas::GetPower(0), 9);
    EXPECT_TRUE(Datas::IsOverCost(30, 1));
    EXPECT_TRUE(platform::Log::Captured().empty());
    // The rows end at 2, so level 7 has no price; the 0 that a lookup yields must not pass for a
    // price that can be paid.
    EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 7));
    EXPECT_TRUE(Logged({"MasterData/parameter", "row 7", "REQUIRED_MONEY"}));
    platform::Log::ClearCaptured();
    // A negative level gets the same answer as one past the end.
    EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), -1));
    EXPECT_TRUE(Logged({"row -1", "REQUIRED_MONEY"}));
}

TEST(DatasParse, IntegersAndDecimals) {
    struct IntCase {
        const char* text;
        // An empty optional means refused, which keeps bad text apart from a valid 0.
        std::optional<std::int32_t> value;
    };
    // One sign and blanks at the ends are allowed, and the rest must be digits throughout. Both
    // ends of the 32-bit range are read, and 2147483648, one past the top, is refused.
    for (IntCase c :
         {IntCase{"0", 0}, IntCase{"1200", 1200}, IntCase{"-7", -7}, IntCase{"+7", 7}, IntCase{" 42 ", 42},
          IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
          IntCase{"2147483648", std::nullopt}, IntCase{"", std::nullopt}, IntCase{" ", std::nullopt},
          IntCase{"+", std::nullopt}, IntCase{"+-1", std::nullopt}, IntCase{"1.5", std::nullopt},
          IntCase{"12a", std::nullopt}, IntCase{"LEVEL", std::nullopt}})
        EXPECT_EQ(Datas::ParseInt(c.text), c.value) << "[" << c.text << "]";

    struct DoubleCase {
        const char* text;
        std::optional<double> value;
    };
    // Exponents are read, but "inf" and "nan" are refused although they are spellings strtod
    // knows, and so is 1e400, which is too large for a double.
    for (DoubleCase c :
         {DoubleCase{"0.5", 0.5}, DoubleCase{"12", 12.0}, DoubleCase{"-1.25", -1.25}, DoubleCase{"+2.5", 2.5},
          DoubleCase{" 3 ", 3.0}, DoubleCase{"1e3", 1000.0}, DoubleCase{"0,5", std::nullopt},
          DoubleCase{"inf", std::nullopt}, DoubleCase{"nan", std::nullopt}, DoubleCase{"1e400", std::nullopt},
          DoubleCase{"", std::nullopt}, DoubleCase{"OFFLINE_REWARD", std::nullopt}})
        EXPECT_EQ(Datas::ParseDouble(c.text), c.value) << "[" << c.text << "]";
}

}  // namespace
