#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Util/CSVReader.h"

namespace Kelvra::Util::Parameter {

// Economy lookups by level over the two master-data tables, each read once per process on first use
// and checked as it loads: every row holds its level (one after the other) and eight numbers none of
// which is negative, a price is 1 or more. A table that is missing or fails the check logs one error
// naming the file, line and column, and every lookup in it yields 0 quietly; nothing is affordable
// while the parameter table is unusable. A lookup past the end of a sound table logs one error and
// yields 0.
class Datas {
public:
    using Column = CSVReader::Column;

    // The highest level whose row the clamped lookups read (plus one for power and HP).
    static constexpr int LAST_CLAMPED_LEVEL = 998;

    static int GetCost(int level);
    static int GetPower(int level);
    static int GetHp(int level);
    static double GetOfflineReward(int level);
    static int GetEnemyReward(int level);
    static int GetEnemyPower(int level);
    static int GetEnemyHp(int level);

    // Money buys the upgrade from this level when it reaches the cost; equality counts as affordable.
    // Never when the parameter table is unusable or the level has no price of 1 or more.
    static bool IsOverCost(std::int64_t money, int level);
    // The parameter table loaded and passed its check: upgrades may be bought or granted.
    static bool ParameterTableUsable();

    // The cached rows, loading them first if needed.
    static const CSVReader::Table& ParameterRows();
    static const CSVReader::Table& EnemyParameterRows();

    // Field readers: optional sign, decimal digits, surrounding blanks allowed; nothing when the text
    // is not a number in range (a double must be finite, with "." as its decimal point).
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    // Forgets both caches so the next lookup reads the tables again; tests only.
    static void ResetCachesForTests();

private:
    struct Cache {
        CSVReader::Table rows;
        bool loaded = false;
        bool usable = false;  // loaded and checked; otherwise its one line is out and lookups yield 0
    };
    static void Load(Cache& cache, CSVReader::Table rows, std::string_view table, bool parameters);
    static const std::string* Field(const Cache& cache, std::string_view table, std::int64_t row,
                                    Column column);
    static std::int32_t IntAt(const Cache& cache, std::string_view table, std::int64_t row, Column column);
    static double DoubleAt(const Cache& cache, std::string_view table, std::int64_t row, Column column);
    static const Cache& Parameters();
    static const Cache& Enemies();

    static Cache csvDatas;
    static Cache enemyCsvDatas;
};

}  // namespace Kelvra::Util::Parameter
