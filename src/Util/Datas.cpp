/*
 * Answers level questions by picking a row of a cached text table and converting one cell of it to
 * a number at the moment of the call. A getter takes its cache from Parameters() or Enemies(),
 * which load and check the table on first use; IntAt or DoubleAt then fetches the cell through
 * Field and parses it. The check judges the table as a whole, so a single fault in a checked cell
 * turns all lookups in that table to 0. The two static caches are the shared state, and they last
 * until the reset for tests.
 */
#include "Util/Datas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace Kelvra::Util::Parameter {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // A first non-blank guarantees a last one, so the length is at least 1: for " 42 " first is 1,
    // the last is 2 and the length is 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// std::from_chars takes a leading minus but no plus; the tables may write either.
std::string_view DropPlus(std::string_view text) {
    // The second character is tested so that "+-5" keeps its plus and is refused by
    // std::from_chars; without the test it would pass as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Power and HP of level L are shown from the row after L; the last row serves levels 998 and up.
std::int64_t NextRowClamped(int level) {
    // Level 5 reads row 6, and levels 998 and 1500 both read row 999. There is no lower clamp:
    // level -5 becomes row -4, which Field reports as missing.
    return std::int64_t{std::min(level, Datas::LAST_CLAMPED_LEVEL)} + 1;
}

// No row is added here, unlike for power and HP: level 5 reads row 5, and levels from 998 up read
// row 998.
std::int64_t RowClamped(int level) {
    return std::min(level, Datas::LAST_CLAMPED_LEVEL);
}

bool IsBlankRow(const CSVReader::Row& row) {
    // std::all_of is true for an empty range, so a row without fields counts as blank too.
    return std::all_of(row.begin(), row.end(), [](const std::string& field) { return TrimBlanks(field).empty(); });
}

// No field holds anything but blanks: a missing file, an empty one, or one of empty lines.
bool IsBlank(const CSVReader::Table& rows) {
    return std::all_of(rows.begin(), rows.end(), IsBlankRow);
}

// Must match the enumerators of Column, which run from 0 to 7, because the check casts its column
// counter to that type.
constexpr std::size_t kColumns = 8;

// Empty when every row of the table is sound; otherwise where and what the first fault is. Line r
// holds level r (after a heading line in the parameter table, from line 0 in the enemy table); blank
// lines may only end the table.
std::string FirstFault(const CSVReader::Table& rows, bool parameters) {
    using Column = CSVReader::Column;
    // Cuts off trailing blank rows, so a blank row met below this bound is a gap between levels.
    std::size_t end = rows.size();
    while (end > 0 && IsBlankRow(rows[end - 1])) --end;
    for (std::size_t r = parameters ? 1 : 0; r < end; ++r) {
        const CSVReader::Row& row = rows[r];
        const std::int64_t level = static_cast<std::int64_t>(r);
        const auto at = [&](std::size_t column) {
            return "line " + std::to_string(r + 1) + ", column " + std::to_string(column + 1) + " (" +
                   CSVReader::ColumnName(static_cast<Column>(column)) + "): ";
        };
        // Tested before the cells, so that a gap is reported as an empty line and not as a bad
        // first field.
        if (IsBlankRow(row)) return at(0) + "an empty line where level " + std::to_string(level) + " belongs";
        for (std::size_t c = 0; c < kColumns; ++c) {
            // Guards the access to row[c] below. Fields beyond the eighth are not looked at.
            if (c >= row.size()) return at(c) + "missing (the line has " + std::to_string(row.size()) + " fields)";
            const std::string& field = row[c];
            const bool rate = static_cast<Column>(c) == Column::OFFLINE_REWARD;
            // Both kinds of number go into a double. It holds every 32-bit integer exactly, so the
            // comparisons below are exact for whole numbers.
            const std::optional<double> value =
                rate ? Datas::ParseDouble(field) : [&]() -> std::optional<double> {
                    if (auto whole = Datas::ParseInt(field)) return *whole;
                    return std::nullopt;
                }();
            if (!value)
                return at(c) + "\"" + field + "\" is not " + (rate ? "a decimal number" : "a 32-bit whole number");
            // Lookups use the level as a row index, and this is the rule that makes that valid: a
            // skipped, repeated or unsorted level is a fault.
            if (c == 0 && *value != static_cast<double>(level))
                return at(c) + "level " + field + " where level " + std::to_string(level) + " belongs";
            if (*value < 0) return at(c) + "\"" + field + "\" is negative";
            // Negative prices were refused just above, so what this catches is a price of 0.
            if (parameters && static_cast<Column>(c) == Column::REQUIRED_MONEY && *value < 1)
                return at(c) + "the price " + field + " is not 1 or more";
        }
    }
    return {};
}

}  // namespace

Datas::Cache Datas::csvDatas;
Datas::Cache Datas::enemyCsvDatas;

// The level is not clamped: past the last row the lookup logs an error and gives 0, which
// IsOverCost takes as not for sale.
int Datas::GetCost(int level) {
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
    if (!Parameters().usable) return false;
    // A failed lookup gives a cost of 0, which any balance from 0 up would reach; the test for 1
    // or more keeps that from counting as affordable.
    const std::int64_t cost = GetCost(level);
    return cost >= 1 && money >= cost;
}

bool Datas::ParameterTableUsable() {
    return Parameters().usable;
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
    // Parsing stops at the first character that does not fit, so the end must be reached as well:
    // "12a" stops after two characters and is refused. "2147483648" fails through the range error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> Datas::ParseDouble(std::string_view text) {
    text = DropPlus(TrimBlanks(text));
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // std::from_chars also accepts "inf" and "nan", hence the finiteness test. The general format
    // takes both "1.5" and "1e3".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Datas::ResetCachesForTests() {
    csvDatas = Cache{};
    enemyCsvDatas = Cache{};
}

// Returns a pointer into the cached rows, valid until that cache is replaced, or nullptr when
// there is no such cell. The callers turn nullptr into 0 without logging again.
const std::string* Datas::Field(const Cache& cache, std::string_view table, std::int64_t row, Column column) {
    const auto columnIndex = static_cast<std::size_t>(column);
    // Said once as it loaded: every lookup of the game would otherwise repeat it.
    if (!cache.usable) return nullptr;
    if (row < 0 || static_cast<std::size_t>(row) >= cache.rows.size()) {
        platform::Log::Error("{}: row {} is missing (column {}); the table has {} rows", table, row,
                             CSVReader::ColumnName(column), cache.rows.size());
        return nullptr;
    }
    const auto& fields = cache.rows[static_cast<std::size_t>(row)];
    // The checked rows of a usable table have all eight fields, so this concerns the rows the
    // check passes over: the parameter heading and trailing blank lines.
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
    // Parsing can still fail in a usable table, since the heading line is not checked: GetCost(0)
    // reads row 0, which is that line.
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

void Datas::Load(Cache& cache, CSVReader::Table rows, std::string_view table, bool parameters) {
    cache.rows = std::move(rows);
    // Set whatever the check finds, so a bad table is neither read again nor reported again on the
    // next lookup.
    cache.loaded = true;
    // IsBlank has to come first: FirstFault finds nothing wrong in a table without rows, which
    // would then pass as usable.
    const std::string fault =
        IsBlank(cache.rows) ? std::string("the table is missing or empty") : FirstFault(cache.rows, parameters);
    cache.usable = fault.empty();
    if (cache.usable) return;
    const std::string where = IsBlank(cache.rows) ? std::string(table) + ": " : std::string(table) + ".csv ";
    if (parameters)
        platform::Log::Error("{}{}; every value read from it is 0, the upgrades are shown disabled and none is "
                             "bought or granted, and the stored levels are kept",
                             where, fault);
    else
        platform::Log::Error("{}{}; every value read from it is 0", where, fault);
}

const Datas::Cache& Datas::Parameters() {
    if (!csvDatas.loaded) Load(csvDatas, CSVReader::LoadParameterList(), CSVReader::PARAMETER_PATH, true);
    return csvDatas;
}

const Datas::Cache& Datas::Enemies() {
    if (!enemyCsvDatas.loaded)
        Load(enemyCsvDatas, CSVReader::LoadEnemyParameterList(), CSVReader::ENEMY_PARAMETER_PATH, false);
    return enemyCsvDatas;
}

}  // namespace Kelvra::Util::Parameter
