#pragma once

#include <cstdint>
#include <string>

namespace Kelvra::Util {

// The two ways numbers reach the player, with the invariant culture's separators.
struct NumberFormat {
    // "{0:#,0}": a whole number with digit grouping, 1234567 as "1,234,567", -1200 as "-1,200".
    static std::string Grouped(std::int64_t value);
    // The general format of a double: up to 15 significant digits, no trailing zeros, no grouping;
    // 1.5 as "1.5", 12 as "12", 1e20 as "1E+20".
    static std::string General(double value);
};

}  // namespace Kelvra::Util
