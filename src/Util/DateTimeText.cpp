/*
 * Writes moments as fixed-form text and reads such text back without using the device's culture.
 * FieldsOf splits a UTC moment for the two writers. Parse trims the text, takes zone and AM/PM
 * marks off the end, then eats date and time from the front through Number and Separator, which
 * shorten the view as they go. Its Reading is still a calendar time; ToUtc turns it into a moment
 * and consults the clock's zone unless the text was marked as UTC.
 */
#include "Util/DateTimeText.h"

#include <cctype>
#include <cstdio>

#include "platform/device/Clock.h"

namespace Kelvra::Util {
namespace {

using namespace std::chrono;

struct Fields {
    int year, month, day, hour, minute, second;
};

Fields FieldsOf(sys_seconds moment) {
    // floor rounds towards the past, so a moment before 1970 still leaves a time of day from
    // 00:00:00 to 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(moment - day);
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

bool IsBlank(char c) {
    // The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Removes a case-insensitive suffix word (and the blanks before it); true when it was there.
bool StripSuffix(std::string_view& text, std::string_view word) {
    // The word must be given in capitals, since only the text's side is raised to upper case. The
    // view is changed only on a match.
    if (text.size() < word.size()) return false;
    const std::string_view tail = text.substr(text.size() - word.size());
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != word[i]) return false;
    text = Trim(text.substr(0, text.size() - word.size()));
    return true;
}

// Reads a run of 1 to maxDigits decimal digits.
bool Number(std::string_view& text, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) && digits < maxDigits) {
        value = value * 10 + (text.front() - '0');
        ++digits;
        text.remove_prefix(1);
    }
    // A digit left over means the run was too long, so "20245" with a limit of 4 fails instead of
    // being cut. The text is shortened even on failure; callers give up at that point.
    return digits > 0 && (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())));
}

bool Separator(std::string_view& text, std::string_view allowed, char& which) {
    if (text.empty() || allowed.find(text.front()) == std::string_view::npos) return false;
    which = text.front();
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string DateTimeText::InvariantUtc(sys_seconds moment) {
    const Fields f = FieldsOf(moment);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d Z", f.month, f.day, f.year, f.hour,
                  f.minute, f.second);
    return buffer;
}

std::string DateTimeText::YearFirst(sys_seconds moment) {
    const Fields f = FieldsOf(moment);
    char buffer[48];
    // No zone mark is written, so Parse returns this text with utc false.
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                  f.minute, f.second);
    return buffer;
}

std::optional<DateTimeText::Reading> DateTimeText::Parse(std::string_view text) {
    text = Trim(text);
    Reading reading;
    // The zone mark comes off before AM/PM because it stands last, as in "08:15 PM UTC".
    reading.utc = StripSuffix(text, "UTC") || StripSuffix(text, "Z");
    const bool pm = StripSuffix(text, "PM");
    const bool am = !pm && StripSuffix(text, "AM");

    int first = 0, second = 0, third = 0, firstDigits = 0, secondDigits = 0, thirdDigits = 0;
    char dateSeparator = 0, again = 0;
    // Both date separators must be the same, so "2024/03-05" is refused. The third field may have
    // four digits because it can be the year.
    if (!Number(text, 4, first, firstDigits) || !Separator(text, "/-.", dateSeparator) ||
        !Number(text, 2, second, secondDigits) || !Separator(text, "/-.", again) || again != dateSeparator ||
        !Number(text, 4, third, thirdDigits))
        return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (firstDigits == 4) {
        year = first, month = second, day = third;
        if (thirdDigits > 2) return std::nullopt;
    } else {
        if (thirdDigits != 4) return std::nullopt;
        year = third;
        // "18/12/2024" is 18 December because 18 cannot be a month; "05/04/2024" is 4 May, while
        // "05.04.2024" is 5 April.
        const bool dayFirst = dateSeparator == '.' || first > 12;
        month = dayFirst ? second : first;
        day = dayFirst ? first : second;
    }

    if (!text.empty() && (text.front() == 'T' || text.front() == 't')) {
        text.remove_prefix(1);
    } else {
        // Without a "T" at least one blank must part date and time.
        if (text.empty() || !IsBlank(text.front())) return std::nullopt;
        text = Trim(text);
    }
    int hour = 0, minute = 0, secondOfMinute = 0, digits = 0;
    char timeSeparator = 0;
    // The hour may have one digit but minutes need two: "8:15" passes, "8:5" does not.
    if (!Number(text, 2, hour, digits) || !Separator(text, ":.", timeSeparator) ||
        !Number(text, 2, minute, digits) || digits != 2)
        return std::nullopt;
    if (Separator(text, ":.", timeSeparator)) {
        if (!Number(text, 2, secondOfMinute, digits) || digits != 2) return std::nullopt;
        // A fraction of up to nine digits, which still fits an int, is checked and then dropped;
        // readings have whole seconds.
        if (!text.empty() && (text.front() == '.' || text.front() == ',')) {
            text.remove_prefix(1);
            int fraction = 0;
            if (!Number(text, 9, fraction, digits)) return std::nullopt;
        }
    }
    // Leftover text refuses the reading, including a numeric offset such as "+02:00".
    if (!text.empty()) return std::nullopt;

    if (am || pm) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || secondOfMinute > 59) return std::nullopt;
    // The chrono names are qualified because the local ints year, month and day hide them. ok()
    // below rejects dates such as 29 February 2023.
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok()) return std::nullopt;
    // Seconds first: where long has 32 bits (the browser build) the day in minutes would overflow.
    reading.time = local_seconds(local_days(date)) + hours(hour) + minutes(minute) + seconds(secondOfMinute);
    return reading;
}

sys_seconds DateTimeText::ToUtc(const Reading& reading) {
    const sys_seconds asIf{reading.time.time_since_epoch()};
    if (reading.utc) return asIf;
    // The zone's offset at that moment, found from a first guess and checked once more, so a reading
    // on the far side of a daylight-saving change takes the offset that held then.
    seconds offset = platform::Clock::ToLocal(asIf).time_since_epoch() - asIf.time_since_epoch();
    // Say the zone goes from +1 to +2 at 01:00 UTC and the reading is 01:30. Taken as UTC it lies
    // after the change and gives +2, so the guess is 23:30 the day before; there the offset is +1,
    // and the result is 00:30 UTC.
    sys_seconds moment = asIf - offset;
    offset = platform::Clock::ToLocal(moment).time_since_epoch() - moment.time_since_epoch();
    return asIf - offset;
}

}  // namespace Kelvra::Util
