/*
 * Checks the lookups Datas makes in the parameter and enemy tables: which row a level reads, where
 * levels are clamped, what bad cells yield and when a table is read. DatasLookup tests get a
 * temporary asset root and empty caches from TableFixture, write their tables and then ask for
 * values. A table is kept after its first lookup, so files must be written before that lookup or
 * be followed by ResetCachesForTests. The last test calls the two text parsers directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Util/Datas.h"
#include "game/tables/TableFixture.h"

namespace {

using Kelvra::Util::Parameter::Datas;

// Row r of the fixture tables carries r in every value, so each lookup shows which row it read.
std::string ParameterTable(int lastRow) {
    // The title takes row 0, so the values of level r stand in row r, and a lastRow of 999 makes
    // 1000 rows.
    std::string text = "LEVEL,REQUIRED_MONEY,POWER,HP,REWARD,OFFLINE_REWARD,ENEMY_POWER,ENEMY_HP\n";
    for (int r = 1; r <= lastRow; ++r)
        text += std::to_string(r) + "," + std::to_string(1000 + r) + "," + std::to_string(2000 + r) + "," +
                std::to_string(3000 + r) + ",0," + std::to_string(r) + ".5,0,0\n";
    return text;
}

std::string EnemyTable(int lastRow) {
    // There is no title here: row 0 already holds values, and a lastRow of 998 makes 999 rows. The
    // thousands tell the columns apart, so 4003 is the reward of row 3 and 7003 its HP.
    std::string text;
    for (int r = 0; r <= lastRow; ++r)
        text += std::to_string(r) + ",0,0,0," + std::to_string(4000 + r) + ",0," + std::to_string(6000 + r) +
                "," + std::to_string(7000 + r) + "\n";
    return text;
}

class DatasLookup : public TableFixture {
protected:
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
    // Level n reads row n + 1, so level 998 reaches the last row and 999 stays on it. The largest
    // int is included because adding 1 to it before clamping would overflow.
    for (Case c : {Case{1, 2}, Case{997, 998}, Case{998, 999}, Case{999, 999}, Case{5000, 999},
                   Case{std::numeric_limits<int>::max(), 999}}) {
        EXPECT_EQ(Datas::GetPower(c.level), 2000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetHp(c.level), 3000 + c.row) << "level " << c.level;
    }
    // Clamping is no error: even a level far beyond the table logs nothing.
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(DatasLookup, EnemyLookupsClampTheLevelToRow998) {
    WriteTables();
    struct Case {
        int level;
        int row;
    };
    // Here a level reads the row of its own number, without the step to the next row that power
    // and HP take.
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{998, 998}, Case{999, 998}, Case{5000, 998}}) {
        EXPECT_EQ(Datas::GetEnemyReward(c.level), 4000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetEnemyPower(c.level), 6000 + c.row) << "level " << c.level;
        EXPECT_EQ(Datas::GetEnemyHp(c.level), 7000 + c.row) << "level " << c.level;
    }
}

TEST_F(DatasLookup, EachTableIsReadOnceAndTheOtherTableDoesNotDisturbIt) {
    WriteTables();
    // These two lookups load both tables, so the files written below come too late to be seen.
    EXPECT_EQ(Datas::GetEnemyReward(3), 4003);
    EXPECT_EQ(Datas::GetCost(3), 1003);
    // Changed resources are not seen again within the process.
    WriteAsset("MasterData/parameter.csv", "title\n1,7,7,7,0,7,0,0\n");
    WriteAsset("MasterData/enemy_parameter.csv", "0,0,0,0,9,0,9,9\n");
    EXPECT_EQ(Datas::GetCost(3), 1003);
    EXPECT_EQ(Datas::GetPower(1), 2002);
    EXPECT_EQ(Datas::GetEnemyReward(3), 4003);
    // The title and 999 levels, not the two lines of the new file.
    EXPECT_EQ(Datas::ParameterRows().size(), 1000u);
    Datas::ResetCachesForTests();
    EXPECT_EQ(Datas::GetCost(1), 7);
    EXPECT_EQ(Datas::GetEnemyHp(0), 9);
}

TEST_F(DatasLookup, IsOverCostCountsEqualityAsAffordable) {
    WriteTables();
    // Row 10 costs 1010, so 1010 is enough and 1009 is not. The result is true when the money
    // covers the cost.
    const std::int64_t cost = Datas::GetCost(10);
    EXPECT_TRUE(Datas::IsOverCost(cost, 10));
    EXPECT_FALSE(Datas::IsOverCost(cost - 1, 10));
    EXPECT_TRUE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::max(), 10));
    // Comparing by subtraction would overflow here, as the smallest 64-bit value minus 1010 does
    // not fit.
    EXPECT_FALSE(Datas::IsOverCost(std::numeric_limits<std::int64_t>::min(), 10));
}

TEST_F(DatasLookup, ThousandsSeparatorsInQuotesAreRead) {
    // Without the quotes the comma would split 1,200 in two and move the later columns; the
    // offline reward of 0.5 shows that they stayed in place.
    WriteAsset("MasterData/parameter.csv", "title\n1,\"1,200\",5,7,0,0.5,0,0\n");
    EXPECT_EQ(Datas::GetCost(1), 1200);
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(1), 0.5);
}

// Whatever is wrong with the content, the lookup logs one error naming the table, the row and the
// column, and the game goes on with 0.
TEST_F(DatasLookup, MissingOrBrokenContentLogsOneErrorAndYieldsZero) {
    // Row 1 has words in place of numbers. Row 2 has a cost one above the 32-bit maximum and ends
    // after three fields. Row 3 has signs, blanks, tabs and a decimal too large for a double, and
    // row 4 has a single field.
    WriteAsset("MasterData/parameter.csv",
               "title\n1,abc,5,7,0,x,0,0\n2,2147483648,9\n3,-12, +8 ,\t9\t,0,1e400,0,0\n4\n");
    struct Case {
        const char* what;
        int (*lookup)();
        int expected;
        std::vector<std::string> words;
    };
    // GetPower and GetHp read the row after their level, so GetHp(1) meets the short row 2 and
    // GetPower(2) finds the +8 of row 3. GetCost reads its own row and does not clamp, so 7 and -1
    // are errors. An empty word list means that nothing may be logged.
    const Case cases[] = {
        {"not a number",
         [] { return Datas::GetCost(1); },
         0,
         {"MasterData/parameter", "row 1", "REQUIRED_MONEY"}},
        {"out of 32-bit range",
         [] { return Datas::GetCost(2); },
         0,
         {"row 2", "REQUIRED_MONEY", "2147483648"}},
        {"short row", [] { return Datas::GetHp(1); }, 0, {"row 2", "HP", "3 fields"}},
        {"row beyond the table", [] { return Datas::GetCost(7); }, 0, {"row 7", "REQUIRED_MONEY"}},
        {"negative level", [] { return Datas::GetCost(-1); }, 0, {"row -1", "REQUIRED_MONEY"}},
        {"signed with blanks", [] { return Datas::GetPower(2); }, 8, {}},
        {"negative value", [] { return Datas::GetCost(3); }, -12, {}},
        {"blanks around digits", [] { return Datas::GetHp(2); }, 9, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one line below belongs to this lookup alone.
        platform::Log::ClearCaptured();
        EXPECT_EQ(c.lookup(), c.expected) << c.what;
        if (c.words.empty()) {
            EXPECT_TRUE(platform::Log::Captured().empty()) << c.what;
        } else {
            EXPECT_EQ(platform::Log::Captured().size(), 1u) << c.what;
            EXPECT_TRUE(Logged(c.words)) << c.what;
        }
    }
    platform::Log::ClearCaptured();
    EXPECT_EQ(Datas::GetOfflineReward(1), 0.0);
    EXPECT_TRUE(Logged({"row 1", "OFFLINE_REWARD"}));
    EXPECT_EQ(Datas::GetOfflineReward(3), 0.0);  // 1e400 is not a finite number
    EXPECT_TRUE(Logged({"row 3", "OFFLINE_REWARD"}));
}

TEST_F(DatasLookup, MissingTableLogsTheTableRowAndColumnAndYieldsZero) {
    // No table has been written yet, so this lookup finds the file missing and its message names
    // the cell that was wanted.
    EXPECT_EQ(Datas::GetCost(1), 0);
    EXPECT_TRUE(Logged({"MasterData/parameter", "row 1", "REQUIRED_MONEY"}));
    platform::Log::ClearCaptured();
    EXPECT_EQ(Datas::GetEnemyHp(4), 0);
    EXPECT_TRUE(Logged({"MasterData/enemy_parameter", "row 4", "ENEMY_HP"}));
    // The table is looked for once, and said to be missing once: later lookups add nothing.
    WriteTables();
    platform::Log::ClearCaptured();
    // The failed search is remembered like a loaded table, so the file written just now is not
    // read and the result stays 0.
    EXPECT_EQ(Datas::GetCost(1), 0);
    EXPECT_EQ(Datas::GetPower(5), 0);
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST(DatasParse, IntegersAndDecimals) {
    struct IntCase {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Apart from blanks around it and one sign, the whole text must be digits: "12a" and "1.5" are
    // refused, not cut to 12 and 1. 2147483648 is one too many for 32 bits and gives no value
    // instead of wrapping to a negative one.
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
    // Exponents are accepted while the result is finite: 1e3 is 1000, but 1e400 is beyond a
    // double, whose limit is near 1.8e308. A decimal comma is refused.
    for (DoubleCase c :
         {DoubleCase{"0.5", 0.5}, DoubleCase{"12", 12.0}, DoubleCase{"-1.25", -1.25}, DoubleCase{"+2.5", 2.5},
          DoubleCase{" 3 ", 3.0}, DoubleCase{"1e3", 1000.0}, DoubleCase{"0,5", std::nullopt},
          DoubleCase{"inf", std::nullopt}, DoubleCase{"nan", std::nullopt}, DoubleCase{"1e400", std::nullopt},
          DoubleCase{"", std::nullopt}, DoubleCase{"OFFLINE_REWARD", std::nullopt}})
        EXPECT_EQ(Datas::ParseDouble(c.text), c.value) << "[" << c.text << "]";
}

}  // namespace
