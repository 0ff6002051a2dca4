/*
 * Turns comma-separated text into rows of string fields, and one of the tables further into a grid
 * of integers. The loaders fetch text through platform::Resources and hand it to Parse, which cuts
 * it into lines and passes them to SplitLine for the fields. ParseBlockSettings builds on Parse,
 * so quotes and line ends follow the same rules there. No state is kept between calls; caching is
 * left to the caller.
 */
#include "Util/CSVReader.h"

#include <algorithm>
#include <charconv>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace Kelvra::Util {

namespace {

// A field keeps everything but double quotes and commas: a quoted "1,200" becomes 1200.
std::string CleanField(std::string_view field) {
    std::string cleaned;
    cleaned.reserve(field.size());
    for (char c : field)
        if (c != '"' && c != ',') cleaned.push_back(c);
    return cleaned;
}

}  // namespace

CSVReader::Table CSVReader::LoadParameterList() {
    return LoadList(PARAMETER_PATH);
}

CSVReader::Table CSVReader::LoadEnemyParameterList() {
    return LoadList(ENEMY_PARAMETER_PATH);
}

CSVReader::Table CSVReader::LoadList(std::string_view resourcePath) {
    auto text = platform::Resources::LoadText(resourcePath);
    if (!text) return {};
    return Parse(*text);
}

CSVReader::BlockGrid CSVReader::LoadBlockSettingsList() {
    // Asked first because LoadText logs a resource it cannot load, while this table may be absent
    // without a message.
    if (!platform::Resources::Resolve(BLOCK_SETTINGS_PATH, {".csv"})) return {};
    auto text = platform::Resources::LoadText(BLOCK_SETTINGS_PATH);
    if (!text) return {};
    return ParseBlockSettings(*text);
}

CSVReader::BlockGrid CSVReader::ParseBlockSettings(std::string_view text) {
    BlockGrid grid;
    bool reported = false;
    for (const Row& row : Parse(text)) {
        std::vector<std::int32_t> values;
        values.reserve(row.size());
        for (const std::string& field : row) {
            const auto first = field.find_first_not_of(" \t");
            const auto last = field.find_last_not_of(" \t");
            std::int32_t value = 0;
            bool read = first == std::string::npos;  // an empty cell is an empty place
            if (!read) {
                const char* begin = field.data() + first;
                const char* end = field.data() + last + 1;
                auto [at, error] = std::from_chars(begin, end, value);
                // The number must fill the trimmed cell: "12x" and "1.5" stop early and
                // "3000000000" does not fit 32 bits, so they are refused. For "12x" the 12 is
                // already stored, hence the reset to 0 below.
                read = error == std::errc() && at == end;
            }
            if (!read) {
                value = 0;
                if (!reported)
                    platform::Log::Warn("block settings: '{}' in grid row {} is not a whole number; it reads as 0",
                                        field, grid.size());
                reported = true;
            }
            values.push_back(value);
        }
        // Added after its cells are read, so grid.size() in the warning is the zero-based index of
        // the current row.
        grid.push_back(std::move(values));
    }
    return grid;
}

CSVReader::Table CSVReader::Parse(std::string_view text) {
    Table rows;
    std::size_t at = 0;
    while (at < text.size()) {
        // A blank line in the middle keeps its place: "a\n\nb" gives three rows, the second with
        // one empty field, so row numbers match line numbers.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        rows.push_back(SplitLine(text.substr(at, end - at)));
        at = end;
        if (at == text.size()) break;
        const bool carriageReturn = text[at] == '\r';
        ++at;
        if (carriageReturn && at < text.size() && text[at] == '\n') ++at;
    }
    return rows;
}

CSVReader::Row CSVReader::SplitLine(std::string_view line) {
    // A comma splits when an even number of quotes follows it to the end of the line, which is
    // the same as an even number of quotes before it when the line's total is even, and odd otherwise.
    const auto totalQuotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    Row fields;
    std::size_t quotesSeen = 0;
    std::size_t fieldStart = 0;
    // With 1,"1,200",5 there are two quotes: the first comma has two ahead and splits, the one
    // inside has one ahead and stays, the last has none and splits. The fields are 1, 1200 and 5.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            ++quotesSeen;
        } else if (line[i] == ',' && (totalQuotes - quotesSeen) % 2 == 0) {
            fields.push_back(CleanField(line.substr(fieldStart, i - fieldStart)));
            fieldStart = i + 1;
        }
    }
    // Runs after a trailing comma and on an empty line too, so a row has at least one field.
    fields.push_back(CleanField(line.substr(fieldStart)));
    return fields;
}

const char* CSVReader::ColumnName(Column column) {
    switch (column) {
        case Column::LEVEL:
            return "LEVEL";
        case Column::REQUIRED_MONEY:
            return "REQUIRED_MONEY";
        case Column::POWER:
            return "POWER";
        case Column::HP:
            return "HP";
        case Column::REWARD:
            return "REWARD";
        case Column::OFFLINE_REWARD:
            return "OFFLINE_REWARD";
        case Column::ENEMY_POWER:
            return "ENEMY_POWER";
        case Column::ENEMY_HP:
            return "ENEMY_HP";
    }
    return "?";
}

}  // namespace Kelvra::Util
