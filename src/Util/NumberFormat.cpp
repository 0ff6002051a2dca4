#include "Util/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Kelvra::Util {

std::string NumberFormat::Grouped(std::int64_t value) {
    // The magnitude as unsigned, so the most negative value has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

std::string NumberFormat::General(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    // The exponent is written as "E+20" or "E-05": a capital letter and at least two digits.
    if (auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        const char sign = text[e + 1];
        std::string exponent = text.substr(e + 2);
        if (exponent.size() < 2) exponent = "0" + exponent;
        text = mantissa + "E" + sign + exponent;
    }
    return text;
}

}  // namespace Kelvra::Util
