#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvra::Util {

// Reads the comma-separated master-data tables into rows of text fields; row r is line r of the file.
class CSVReader {
public:
    // The column layout shared by both tables.
    enum class Column : int {
        LEVEL = 0,
        REQUIRED_MONEY = 1,
        POWER = 2,
        HP = 3,
        REWARD = 4,
        OFFLINE_REWARD = 5,
        ENEMY_POWER = 6,
        ENEMY_HP = 7,
    };

    using Row = std::vector<std::string>;
    using Table = std::vector<Row>;
    // The hit-point grid of the course: one array per grid row, one value per block column.
    using BlockGrid = std::vector<std::vector<std::int32_t>>;

    static constexpr std::string_view PARAMETER_PATH = "MasterData/parameter";
    static constexpr std::string_view ENEMY_PARAMETER_PATH = "MasterData/enemy_parameter";
    static constexpr std::string_view BLOCK_SETTINGS_PATH = "MasterData/block_settings";

    // The rows of a table resource; empty when the resource cannot be loaded (the loader logs why).
    static Table LoadParameterList();
    static Table LoadEnemyParameterList();
    static Table LoadList(std::string_view resourcePath);
    // The hit-point grid from "MasterData/block_settings.csv": line g is grid row g, its comma-separated
    // whole numbers the hit points of columns 0, 1, 2...; 0 or below is an empty place. No table ships, so
    // a missing file is an empty grid, quietly; an empty cell is 0, and a value that is not a whole number reads
    // as 0 (logged once).
    static BlockGrid LoadBlockSettingsList();
    static BlockGrid ParseBlockSettings(std::string_view text);

    // The whole text as rows: a line ends at "\n", "\r" or "\r\n"; a final line end adds no row.
    static Table Parse(std::string_view text);
    // One line as fields: split at commas outside double quotes, then quotes and commas removed.
    static Row SplitLine(std::string_view line);

    static const char* ColumnName(Column column);
};

}  // namespace Kelvra::Util
