#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Util/CSVReader.h"

namespace Kelvra::Util::Parameter {

// Economy lookups by level over the two master-data tables, each read once per process on first use.
// A lookup whose table, row or field is missing or unreadable logs one error and yields 0.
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
    static bool IsOverCost(std::int64_t money, int level);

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
        bool blank = false;              // missing or empty
        mutable bool saidBlank = false;  // the one line about it is out
    };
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
