/*
 * Answers economy questions by level from two cached tables. A getter turns the level into a row
 * number, and IntAt or DoubleAt fetches the text through Field and parses it. Parameters and
 * Enemies fill their cache on the first request and return the same object afterwards. Failures
 * end as a logged error and a 0, so callers cannot tell a missing value from a real 0 by the
 * result alone.
 */
#include "Util/Datas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace Kelvra::Util::Parameter {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// std::from_chars takes a leading minus but no plus; the tables may write either.
std::string_view DropPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" and "++5" keep their plus so that from_chars refuses them
    // instead of reading a number with two signs. A lone "+" stays as well and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Power and HP of level L are shown from the row after L; the last row serves levels 998 and up.
std::int64_t NextRowClamped(int level) {
    // Level 5 reads row 6; levels 998 and 2000 both read row 999. Low levels are not clamped, so a
    // row below 0 is left for Field to reject.
    return std::int64_t{std::min(level, Datas::LAST_CLAMPED_LEVEL)} + 1;
}

std::int64_t RowClamped(int level) {
    return std::min(level, Datas::LAST_CLAMPED_LEVEL);
}

// No field holds anything but blanks: a missing file, an empty one, or one of empty lines.
bool IsBlank(const CSVReader::Table& rows) {
    // all_of is true for an empty range, so a table without rows counts as blank too.
    return std::all_of(rows.begin(), rows.end(), [](const CSVReader::Row& row) {
        return std::all_of(row.begin(), row.end(), [](const std::string& field) { return TrimBlanks(field).empty(); });
    });
}

}  // namespace

// Both start with loaded false, so nothing is read until a lookup asks. Each keeps its own flags,
// and a blank table is reported separately for the two.
Datas::Cache Datas::csvDatas;
Datas::Cache Datas::enemyCsvDatas;

int Datas::GetCost(int level) {
    // The level is the row number itself, without a clamp: a level past the end of the table logs
    // an error and costs 0. GetOfflineReward works the same way.
    return IntAt(Parameters(), CSVReader::PARAMETER_PATH, level, Column::REQUIRED_MONEY);
}

int Datas::GetPower(int level) {
    return IntAt(Parameters(), CSVReader::PARAMETER_PATH, NextRowClamped(level), Column::POWER);
}

int Datas::GetHp(int level) {
    return IntAt(Parameters(), CSVReader::PARAMETER_PATH, NextRowClamped(level), Column::HP);
}

double Datas::GetOfflineReward(int level) {
    return DoubleAt(Parameters(), CSVReader::PARAMETER_PATH, level, Column::OFFLINE_REWARD);
}

int Datas::GetEnemyReward(int level) {
    return IntAt(Enemies(), CSVReader::ENEMY_PARAMETER_PATH, RowClamped(level), Column::REWARD);
}

int Datas::GetEnemyPower(int level) {
    return IntAt(Enemies(), CSVReader::ENEMY_PARAMETER_PATH, RowClamped(level), Column::ENEMY_POWER);
}

int Datas::GetEnemyHp(int level) {
    return IntAt(Enemies(), CSVReader::ENEMY_PARAMETER_PATH, RowClamped(level), Column::ENEMY_HP);
}

bool Datas::IsOverCost(std::int64_t money, int level) {
    // Compared in 64 bits, so a balance beyond the range of int is handled.
    return money >= std::int64_t{GetCost(level)};
}

const CSVReader::Table& Datas::ParameterRows() {
    return Parameters().rows;
}

const CSVReader::Table& Datas::EnemyParameterRows() {
    return Enemies().rows;
}

std::optional<std::int32_t> Datas::ParseInt(std::string_view text) {
    text = DropPlus(TrimBlanks(text));
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12.5" stops at the point and is refused, as are an empty
    // field and a number outside 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> Datas::ParseDouble(std::string_view text) {
    text = DropPlus(TrimBlanks(text));
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which isfinite turns away. Exponents pass: "1e3"
    // reads as 1000.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Datas::ResetCachesForTests() {
    // Rows obtained earlier through ParameterRows or EnemyParameterRows are replaced here, so
    // references to single rows or fields must not be kept across this call. The blank-table
    // message can appear again afterwards.
    csvDatas = Cache{};
    enemyCsvDatas = Cache{};
}

// Finds the text of one cell, checking the blank table first, then the row, then the column, so
// that the log names the outermost cause. The pointer leads into the cache and stays good until
// the cache is reset.
const std::string* Datas::Field(const Cache& cache, std::string_view table, std::int64_t row, Column column) {
    const auto columnIndex = static_cast<std::size_t>(column);
    if (cache.blank) {
        // Said once: every lookup of the game would otherwise repeat it.
        if (!cache.saidBlank)
            platform::Log::Error("{}: the table is missing or empty, so row {} (column {}) and every other value "
                                 "read from it is 0",
                                 table, row, CSVReader::ColumnName(column));
        // Can be set on a const cache because the flag is mutable.
        cache.saidBlank = true;
        return nullptr;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= cache.rows.size()) {
        platform::Log::Error("{}: row {} is missing (column {}); the table has {} rows", table, row,
                             CSVReader::ColumnName(column), cache.rows.size());
        return nullptr;
    }
    const auto& fields = cache.rows[static_cast<std::size_t>(row)];
    // Rows may differ in length; an empty line inside a filled table has a single field, so a
    // lookup of a later column ends here.
    if (columnIndex >= fields.size()) {
        platform::Log::Error("{}: row {} has no column {} ({} fields)", table, row,
                             CSVReader::ColumnName(column), fields.size());
        return nullptr;
    }
    return &fields[columnIndex];
}

std::int32_t Datas::IntAt(const Cache& cache, std::string_view table, std::int64_t row, Column column) {
    const std::string* field = Field(cache, table, row, column);
    if (!field) return 0;
    if (auto value = ParseInt(*field)) return *value;
    platform::Log::Error("{}: row {}, column {}: \"{}\" is not a 32-bit integer", table, row,
                         CSVReader::ColumnName(column), *field);
    return 0;
}

double Datas::DoubleAt(const Cache& cache, std::string_view table, std::int64_t row, Column column) {
    const std::string* field = Field(cache, table, row, column);
    if (!field) return 0;
    if (auto value = ParseDouble(*field)) return *value;
    platform::Log::Error("{}: row {}, column {}: \"{}\" is not a decimal number", table, row,
                         CSVReader::ColumnName(column), *field);
    return 0;
}

const Datas::Cache& Datas::Parameters() {
    if (!csvDatas.loaded) {
        csvDatas.rows = CSVReader::LoadParameterList();
        csvDatas.blank = IsBlank(csvDatas.rows);
        // Set even when the load gave no rows, so a missing file is tried once and not again at
        // each lookup.
        csvDatas.loaded = true;
    }
    return csvDatas;
}

const Datas::Cache& Datas::Enemies() {
    if (!enemyCsvDatas.loaded) {
        enemyCsvDatas.rows = CSVReader::LoadEnemyParameterList();
        enemyCsvDatas.blank = IsBlank(enemyCsvDatas.rows);
        enemyCsvDatas.loaded = true;
    }
    return enemyCsvDatas;
}

}  // namespace Kelvra::Util::Parameter
