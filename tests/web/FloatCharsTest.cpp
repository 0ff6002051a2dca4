// The web build's floating-point from_chars and to_chars must behave exactly like the host library's:
// these compare them over many values.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "diskrider/web/compat/FloatChars.h"

namespace {

// Gives the host library's shortest text that reads back as the same value. A failed call becomes
// the word "error", so a failure on one side shows up as a mismatch, while the same text on both
// sides counts as agreement.
template <class T>
std::string HostText(T value) {
    char buffer[64];
    // to_chars writes no terminating null, so the string is built from the range up to the
    // returned end pointer.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "error";
}

// Same steps as HostText through the web build's writer, with the same buffer size, so any
// difference in the text comes from the conversion itself.
template <class T>
std::string CompatText(T value) {
    char buffer[64];
    auto [end, error] = web_compat::ToChars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "error";
}

// Sign and exponent extremes, every power of two, and a spread of bit patterns.
template <class T, class Bits>
std::vector<T> Values(std::size_t spread) {
    // T(-0.0) keeps its sign bit, so it is a separate value from T(0) and must be written with a
    // minus.
    std::vector<T> values = {T(0),
                             T(-0.0),
                             T(1),
                             T(-1),
                             T(0.1),
                             T(0.2),
                             T(0.3),
                             T(1.0 / 3),
                             T(100),
                             T(123456),
                             T(1e-7),
                             T(1e7),
                             T(1e16),
                             T(1e22),
                             T(1e-30),
                             std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::max(),
                             std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::lowest()};
    // Starts at the smallest subnormal and ends at the largest power of two that is finite. For
    // float that is -125 - 24 = -149 up to 128 - 1 = 127; for double it is -1074 up to 1023.
    for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
         e <= std::numeric_limits<T>::max_exponent - 1; ++e) {
        T power = std::ldexp(T(1), e);
        values.push_back(power);
        // The gap between neighbouring values changes at a power of two, which makes the shortest
        // digits there easy to get wrong, so both neighbours are added. Below the smallest
        // subnormal the neighbour is zero.
        values.push_back(std::nextafter(power, T(0)));
        values.push_back(std::nextafter(power, std::numeric_limits<T>::infinity()));
    }
    // The fixed seed gives the same values on each run, so a reported mismatch can be reproduced.
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i < spread; ++i) {
        // For float the cast keeps the low 32 bits of the 64 drawn. Random bits spread evenly over
        // exponents, unlike random numbers from a range.
        T value = std::bit_cast<T>(static_cast<Bits>(random()));
        // Infinities and NaNs are dropped, so the list can hold fewer than spread random values.
        if (std::isfinite(value)) values.push_back(value);
    }
    // Eighths from -125 to 125 are exact in binary, so their texts are short, such as 0.125 for i
    // = 1.
    for (int i = -1000; i <= 1000; ++i) values.push_back(static_cast<T>(i) / 8);
    return values;
}

// Compares the shortest texts, then has both readers read the host's text. One value can add two
// mismatches, one for writing and one for reading.
template <class T, class Bits>
void ExpectShortestTextsMatch(std::size_t spread) {
    std::size_t mismatches = 0;
    for (T value : Values<T, Bits>(spread)) {
        std::string host = HostText(value);
        std::string compat = CompatText(value);
        // The count goes up only when the texts differ, because && stops early. The first ten
        // mismatches are printed and the rest only counted, which keeps a broad failure readable.
        if (host != compat && ++mismatches <= 10)
            ADD_FAILURE() << "value bits " << std::bit_cast<Bits>(value) << ": host " << host << ", compat "
                          << compat;
        // And what was written reads back the same way by both.
        T hostRead = 0, compatRead = 0;
        // Both readers get the host's text, even where the web build wrote another one, so a
        // writing error is not reported again as a reading error.
        auto a = std::from_chars(host.data(), host.data() + host.size(), hostRead);
        auto b = web_compat::FromChars(host.data(), host.data() + host.size(), compatRead);
        // Values are compared as bits because == would treat 0 and -0 as equal.
        if ((a.ec != b.ec || a.ptr != b.ptr ||
             std::bit_cast<Bits>(hostRead) != std::bit_cast<Bits>(compatRead)) &&
            ++mismatches <= 10)
            ADD_FAILURE() << "reading " << host << " differs";
    }
    EXPECT_EQ(mismatches, 0u);
}

template <class T, class Bits>
void ExpectFormattedTextsMatch(std::size_t spread) {
    std::size_t mismatches = 0;
    // Takes the two writers as callables over a buffer range, so the calls with and without a
    // precision share one comparison and one mismatch count.
    auto compare = [&](T value, const char* what, auto host, auto compat) {
        // 512 characters hold the longest fixed text tried here: a double near the bottom of its
        // range needs more than 320, mostly zeros after the point.
        char a[512], b[512];
        auto x = host(a, a + sizeof a);
        auto y = compat(b, b + sizeof b);
        std::string hostText = x.ec == std::errc() ? std::string(a, x.ptr) : "error";
        std::string compatText = y.ec == std::errc() ? std::string(b, y.ptr) : "error";
        if (hostText != compatText && ++mismatches <= 10)
            ADD_FAILURE() << what << " of bits " << std::bit_cast<Bits>(value) << ": host " << hostText
                          << ", compat " << compatText;
    };
    const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                         std::chars_format::scientific, std::chars_format::hex};
    for (T value : Values<T, Bits>(spread)) {
        for (auto format : formats) {
            // Hexadecimal is printf's %a of the value as a double, which writes a float's subnormals
            // normalised; nothing in the game writes hexadecimal.
            if (format == std::chars_format::hex && sizeof(T) == sizeof(float) &&
                std::fpclassify(value) == FP_SUBNORMAL)
                continue;
            compare(
                value, "shortest", [&](char* f, char* l) { return std::to_chars(f, l, value, format); },
                [&](char* f, char* l) { return web_compat::ToChars(f, l, value, format); });
            // -1 covers a negative precision, which printf treats as none given. 17 significant
            // digits are enough to tell any two doubles apart, and 25 goes past that into the
            // exact digits.
            for (int precision : {-1, 0, 1, 3, 6, 9, 15, 17, 25}) {
                // This skips large values only when a precision is given; their shortest fixed
                // text has already been compared above.
                if (format == std::chars_format::fixed && std::fabs(value) > T(1e30))
                    continue;  // long, same code
                compare(
                    value, "with a precision",
                    [&](char* f, char* l) { return std::to_chars(f, l, value, format, precision); },
                    [&](char* f, char* l) { return web_compat::ToChars(f, l, value, format, precision); });
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

// A value can take 40 comparisons here, four formats with one shortest text and nine precisions
// each, so the random spread is far smaller than in the shortest-text test.
TEST(WebFloatChars, TextsInEachFormatMatchTheHostLibrary) {
    ExpectFormattedTextsMatch<float, std::uint32_t>(5000);
    ExpectFormattedTextsMatch<double, std::uint64_t>(5000);
}

TEST(WebFloatChars, ShortestTextsMatchTheHostLibrary) {
    ExpectShortestTextsMatch<float, std::uint32_t>(100000);
    ExpectShortestTextsMatch<double, std::uint64_t>(100000);
}

// Both results start at 42, so a reader that changes its output on an error where the other leaves
// it alone is caught by the bit comparison.
template <class T, class Bits>
void ExpectReadsMatch(std::string_view text, std::chars_format format) {
    T host = T(42), compat = T(42);
    auto a = std::from_chars(text.data(), text.data() + text.size(), host, format);
    auto b = web_compat::FromChars(text.data(), text.data() + text.size(), compat, format);
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "' format " << static_cast<int>(format);
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
    // Two NaNs pass whatever their bits are. If just one side is NaN the comparison still runs and
    // fails.
    if (!std::isnan(host) || !std::isnan(compat)) {
        EXPECT_EQ(std::bit_cast<Bits>(host), std::bit_cast<Bits>(compat)) << "'" << text << "'";
    }
}

TEST(WebFloatChars, ReadsTheSameTextsWithTheSameErrors) {
    // The exponents sit around the limits of both types. 1e39 is too large for float but not for
    // double, 1e-46 is below float's smallest subnormal, and 1e-40 and 4e-320 are subnormal in
    // float and double. Others end in the middle of an exponent or carry trailing characters,
    // which tests where reading stops.
    const char* texts[] = {"0",
                           "-0",
                           "1",
                           "-1.5",
                           "3.25e2",
                           "3.25E-2",
                           ".5",
                           "5.",
                           ".",
                           "-",
                           "+1",
                           " 1",
                           "1e",
                           "1e+",
                           "1e+5x",
                           "1.5.5",
                           "0x1p3",
                           "1p3",
                           "abc",
                           "",
                           "inf",
                           "-INF",
                           "infinity",
                           "Infinit",
                           "nan",
                           "NaN(123)",
                           "nan(",
                           "nan(a_b)",
                           "1e39",
                           "1e-46",
                           "1e-40",
                           "1e309",
                           "1e-330",
                           "4e-320",
                           "123456789012345678901234567890",
                           "0.000000000000000000000000000000000000000000001",
                           "00012.50",
                           "1e0000000000000000000000000001",
                           "9999999999999999999999999999e-9999999",
                           "ff",
                           "1.8p1",
                           "-.e1",
                           "2.5e-3abc"};
    // The format changes what a text means: "3.25e2" is 325 in general, but 3.25 with reading
    // stopped at the e in fixed, and in hex the e is one more digit.
    for (const char* text : texts) {
        for (auto format : {std::chars_format::general, std::chars_format::fixed,
                            std::chars_format::scientific, std::chars_format::hex}) {
            ExpectReadsMatch<float, std::uint32_t>(text, format);
            ExpectReadsMatch<double, std::uint64_t>(text, format);
        }
    }
}

}  // namespace
