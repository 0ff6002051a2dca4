#pragma once

// Floating-point from_chars and shortest to_chars on top of the C library, for a C++ library that
// has only the integer forms (the web build's). The results match the standard's: the same accepted
// text, the same errors, the shortest text that reads back to the same value (fixed when it is no
// longer than scientific). Native tests compare them with the host library over many values.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace web_compat {

namespace detail {

inline bool IsDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first) {
        if (first == last) return false;
        char c = *first >= 'A' && *first <= 'Z' ? static_cast<char>(*first - 'A' + 'a') : *first;
        if (c != *word) return false;
    }
    return true;
}

template <class T>
T ReadNumber(const std::string& text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// The end of the number the standard's pattern accepts at first, or first when there is none; the
// text for strtod goes into *text. Infinity and NaN are handled by the caller.
inline const char* MatchNumber(const char* first, const char* last, std::chars_format format,
                               std::string* text, bool* nonZero) {
    const bool hex = format == std::chars_format::hex;
    const char* p = first;
    *nonZero = false;
    std::size_t digits = 0;
    auto digitRun = [&] {
        for (; p != last && IsDigit(*p, hex); ++p, ++digits)
            if (*p != '0') *nonZero = true;
    };
    digitRun();
    if (p != last && *p == '.') {
        ++p;
        digitRun();
    }
    if (digits == 0) return first;
    const char* end = p;
    const bool exponentAllowed = format != std::chars_format::fixed;
    const bool exponentRequired = format == std::chars_format::scientific;
    const char mark = hex ? 'p' : 'e';
    if (exponentAllowed && p != last && (*p == mark || *p == mark - 'a' + 'A')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q, false)) {
            while (q != last && IsDigit(*q, false)) ++q;
            end = q;
        }
    }
    if (exponentRequired && end == p) return first;
    text->assign(hex ? "0x" : "");
    text->append(first, end);
    // strtod needs an exponent on a hexadecimal number with a point and none written.
    if (hex && end == p) text->append("p0");
    return end;
}

// The shortest digits (and the power of ten of the first) that read back to value, which is finite
// and positive.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char buffer[64];
    for (int count = 1; count <= kMaxDigits; ++count) {
        std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, static_cast<double>(value));
        std::string text = buffer;
        std::size_t e = text.find('e');
        std::string nearest;
        for (std::size_t i = 0; i < e; ++i)
            if (text[i] != '.') nearest.push_back(text[i]);
        int power = std::atoi(text.c_str() + e + 1);
        // The nearest decimal of that length, then its neighbours: near a power of two the values
        // that read back lie further on one side than on the other.
        for (int step : {0, 1, -1}) {
            std::string candidate = nearest;
            int candidatePower = power;
            if (step == 1) {
                int i = static_cast<int>(candidate.size()) - 1;
                while (i >= 0 && candidate[i] == '9') candidate[i--] = '0';
                if (i < 0) {
                    candidate.insert(candidate.begin(), '1');
                    candidate.pop_back();
                    ++candidatePower;
                } else {
                    ++candidate[i];
                }
            } else if (step == -1) {
                int i = static_cast<int>(candidate.size()) - 1;
                while (i >= 0 && candidate[i] == '0') candidate[i--] = '9';
                if (i < 0 || (i == 0 && candidate[0] == '1' && candidate.size() == 1)) continue;
                --candidate[i];
                if (candidate[0] == '0') continue;  // one digit fewer: tried at the shorter length
            }
            std::string check =
                candidate.substr(0, 1) + "." + candidate.substr(1) + "e" + std::to_string(candidatePower);
            if (ReadNumber<T>(check) == value) {
                while (candidate.size() > 1 && candidate.back() == '0') candidate.pop_back();
                digits = candidate;
                exponent = candidatePower;
                return;
            }
        }
    }
    // Not reached: max_digits10 digits always read back.
    digits = "0";
    exponent = 0;
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format format) {
    const char* p = first;
    bool negative = false;
    if (p != last && *p == '-') {
        negative = true;
        ++p;
    }
    if (StartsWithNoCase(p, last, "inf")) {
        p += StartsWithNoCase(p, last, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc()};
    }
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q, false) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {p, std::errc()};
    }
    std::string text;
    bool nonZero = false;
    const char* end = MatchNumber(p, last, format, &text, &nonZero);
    if (end == p) return {first, std::errc::invalid_argument};
    T result = ReadNumber<T>(text);
    if (std::isinf(result) || (result == 0 && nonZero)) return {end, std::errc::result_out_of_range};
    value = negative ? -result : result;
    return {end, std::errc()};
}

inline std::to_chars_result Copy(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    for (char c : text) *first++ = c;
    return {first, std::errc()};
}

// printf's form of the value; hexadecimal without its "0x". A float is written as the double it
// converts to, so hexadecimal shows its subnormals normalised, unlike the standard library.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC cannot see that the second snprintf is given the size the first one measured.
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
inline std::string Printf(const char* format, int precision, double value) {
    int size = std::snprintf(nullptr, 0, format, precision, value);
    if (size < 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(size));
    if (auto x = text.find("0x"); x != std::string::npos) text.erase(x, 2);
    return text;
}

// The shortest form: plain (std::to_chars without a format: fixed or scientific, whichever is
// shorter, fixed on a tie) or in one format.
enum class Style { Plain, Fixed, Scientific, General, Hex };

template <class T>
std::string Shortest(T value, Style style) {
    std::string text;
    if (std::signbit(value)) text.push_back('-');
    if (std::isnan(value)) return text + "nan";
    if (std::isinf(value)) return text + "inf";
    if (style == Style::Hex) {
        std::string hex = Printf("%.*a", -1, static_cast<double>(std::fabs(value)));
        if (hex.find('.') == std::string::npos && value != 0) return text + hex;
        // printf writes the exact digits; drop the zeros it may leave before the exponent.
        std::size_t p = hex.find('p');
        std::string mantissa = hex.substr(0, p);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
        }
        return text + mantissa + hex.substr(p);
    }
    if (value == 0) {
        return text + (style == Style::Scientific ? "0e+00" : "0");
    }
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    scientific += exponent < 0 ? "e-" : "e+";
    std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 2) power.insert(power.begin(), '0');
    scientific += power;
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number is written with all its exact digits, as printf's %.0f does; the
            // length is the same as with the shortest digits and zeros.
            fixed = Printf("%.*f", 0, static_cast<double>(std::fabs(value)));
        } else {
            fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    switch (style) {
        case Style::Fixed:
            return text + fixed;
        case Style::Scientific:
            return text + scientific;
        case Style::General:
            // printf's %g rule at its default precision of 6, with the shortest digits.
            return text + (exponent < -4 || exponent >= 6 ? scientific : fixed);
        default:
            return text + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
}

inline Style StyleOf(std::chars_format format) {
    switch (format) {
        case std::chars_format::fixed:
            return Style::Fixed;
        case std::chars_format::scientific:
            return Style::Scientific;
        case std::chars_format::hex:
            return Style::Hex;
        default:
            return Style::General;
    }
}

// A negative precision is printf's: as if none was given.
inline std::string WithPrecision(double value, std::chars_format format, int precision) {
    switch (format) {
        case std::chars_format::fixed:
            return Printf("%.*f", precision, value);
        case std::chars_format::scientific:
            return Printf("%.*e", precision, value);
        case std::chars_format::hex:
            return Printf("%.*a", precision, value);
        default:
            return Printf("%.*g", precision, value);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace detail

inline std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                        std::chars_format format = std::chars_format::general) {
    return detail::FromChars(first, last, value, format);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
    return detail::FromChars(first, last, value, format);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return detail::Copy(first, last, detail::Shortest(value, detail::Style::Plain));
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return detail::Copy(first, last, detail::Shortest(value, detail::Style::Plain));
}
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return detail::Copy(first, last, detail::Shortest(value, detail::StyleOf(format)));
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return detail::Copy(first, last, detail::Shortest(value, detail::StyleOf(format)));
}
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format,
                                    int precision) {
    return detail::Copy(first, last, detail::WithPrecision(value, format, precision));
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
    return detail::Copy(first, last, detail::WithPrecision(value, format, precision));
}

}  // namespace web_compat
