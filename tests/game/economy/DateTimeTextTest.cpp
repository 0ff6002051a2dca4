/*
 * Pins down how DateTimeText writes and reads times as text. The writing tests compare exact
 * strings, and the parameterised Parse suite feeds one text per case and compares the reading's
 * time and its UTC flag, or expects no reading. A last test sends one moment through InvariantUtc,
 * Parse and ToUtc and expects it back unchanged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "Util/DateTimeText.h"

namespace {

using namespace std::chrono;
using Kelvra::Util::DateTimeText;

// Every field has a different value and the day is above 12, so swapped fields cannot produce the
// expected text by chance.
constexpr sys_seconds kMoment = sys_days(year(2024) / 12 / 18) + hours(8) + minutes(15) + seconds(30);

TEST(DateTimeText, WritesOneFixedFormWhateverTheCulture) {
    EXPECT_EQ(DateTimeText::InvariantUtc(kMoment), "12/18/2024 08:15:30 Z");
    EXPECT_EQ(DateTimeText::YearFirst(sys_days(year(2024) / 3 / 5) + hours(14) + minutes(7) + seconds(9)),
              "2024/03/05 14:07:09");
}

struct ParseCase {
    const char* name;
    const char* text;
    // nullopt means the text must be refused; utc is then not compared.
    std::optional<local_seconds> expected;
    bool utc;
};

constexpr local_seconds Local(int y, unsigned m, unsigned d, int h, int min, int s) {
    return local_days(year(y) / m / d) + hours(h) + minutes(min) + seconds(s);
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsTheFormsStoresHaveHeldAndRefusesTheRest) {
    const ParseCase& c = GetParam();
    const auto reading = DateTimeText::Parse(c.text);
    // Asserted rather than expected, because the lines below dereference both optionals and may
    // only run when the two agree.
    ASSERT_EQ(reading.has_value(), c.expected.has_value()) << c.text;
    if (!reading) return;
    EXPECT_EQ(reading->time, *c.expected) << c.text;
    EXPECT_EQ(reading->utc, c.utc) << c.text;
}

// Month first is the default reading, and day first is taken when the first number cannot be a
// month: 18/12/2024 gives 18 December. Fractions of a second are dropped, so 09.123 reads as 9
// seconds. On the twelve-hour clock 8 PM is 20 and 12:05 AM is 00:05. A trailing Z, z or UTC sets
// the flag, and other trailing words refuse the whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{"OurOwnForm", "12/18/2024 08:15:30 Z", Local(2024, 12, 18, 8, 15, 30), true},
        ParseCase{"InvariantLocalAsOlderStoresWrote", "12/18/2024 08:15:30", Local(2024, 12, 18, 8, 15, 30), false},
        ParseCase{"DayFirstWhenTheMonthCannotComeFirst", "18/12/2024 08:15:30", Local(2024, 12, 18, 8, 15, 30), false},
        ParseCase{"DottedDayFirst", "18.12.2024 08.15.30", Local(2024, 12, 18, 8, 15, 30), false},
        ParseCase{"YearFirstInstallTime", "2024/03/05 14:07:09", Local(2024, 3, 5, 14, 7, 9), false},
        ParseCase{"IsoWithFraction", "2024-03-05T14:07:09.123Z", Local(2024, 3, 5, 14, 7, 9), true},
        ParseCase{"TwelveHourClock", "12/18/2024 8:15:30 PM", Local(2024, 12, 18, 20, 15, 30), false},
        ParseCase{"MidnightAm", "12/18/2024 12:05 AM UTC", Local(2024, 12, 18, 0, 5, 0), true},
        ParseCase{"SurroundingBlanks", "  12/18/2024 08:15:30 z ", Local(2024, 12, 18, 8, 15, 30), true},
        ParseCase{"Empty", "", std::nullopt, false},
        ParseCase{"NotADate", "yesterday", std::nullopt, false},
        ParseCase{"NoTime", "12/18/2024", std::nullopt, false},
        ParseCase{"ImpossibleDay", "02/30/2024 08:15:30", std::nullopt, false},
        ParseCase{"ImpossibleHour", "12/18/2024 25:00:00", std::nullopt, false},
        ParseCase{"MixedSeparators", "12/18-2024 08:15:30", std::nullopt, false},
        ParseCase{"TrailingWords", "12/18/2024 08:15:30 tomorrow", std::nullopt, false},
        ParseCase{"TooManyDigits", "12/18/20245 08:15:30", std::nullopt, false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(DateTimeText, AUtcReadingIsTheMomentItWasWrittenFrom) {
    // Works to the second, because the written form carries no fraction and kMoment has none.
    const auto reading = DateTimeText::Parse(DateTimeText::InvariantUtc(kMoment));
    ASSERT_TRUE(reading);
    EXPECT_EQ(DateTimeText::ToUtc(*reading), kMoment);
}

}  // namespace
