// Feeds arbitrary text to the master-data reader and its number parsing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Util/CSVReader.h"
#include "Util/Datas.h"
#include "platform/core/Log.h"

using Kelvra::Util::CSVReader;
using Kelvra::Util::Parameter::Datas;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CSVReader::Table rows = CSVReader::Parse(text);

    // One row per line: never more rows than line ends plus one, none for empty text.
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lineEnds;
    if (rows.size() > lineEnds + 1 || (text.empty() && !rows.empty())) __builtin_trap();

    for (const auto& row : rows) {
        if (row.empty()) __builtin_trap();
        for (const auto& field : row) {
            if (field.find_first_of("\",\r\n") != std::string::npos) __builtin_trap();
            if (auto value = Datas::ParseInt(field); value && !Datas::ParseDouble(field)) __builtin_trap();
            (void)Datas::ParseDouble(field);
        }
    }
    return 0;
}
