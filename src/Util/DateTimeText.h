#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Kelvra::Util {

// Date-and-time texts kept in the preference store. They are written in one fixed form, whatever the
// device's culture, and read back tolerantly, so that a change of culture or time zone between the
// write and the read never loses a stored moment.
class DateTimeText {
public:
    // A calendar reading read back from a text; `utc` tells whether the text said so ("Z").
    struct Reading {
        std::chrono::local_seconds time;
        bool utc = false;
    };

    // "MM/dd/yyyy HH:mm:ss Z" of the UTC reading, e.g. "12/18/2024 08:15:30 Z".
    static std::string InvariantUtc(std::chrono::sys_seconds moment);
    // "yyyy/MM/dd HH:mm:ss" of the UTC reading, e.g. "2024/03/05 14:07:09".
    static std::string YearFirst(std::chrono::sys_seconds moment);

    // Reads a date and a time of day. The date is year first ("2024/03/05", "2024-03-05") or has the year
    // last: month first as the invariant culture writes it ("12/18/2024"), day first when the first field
    // cannot be a month or the fields are separated by dots ("18/12/2024", "18.12.2024"). The time is
    // "HH:mm[:ss[.fff]]", with "." also taken for ":", optionally with AM/PM. A trailing "Z" or "UTC"
    // marks a UTC reading; an ISO "T" between date and time is taken too. Nothing when the text is not
    // such a reading or names an impossible date or time.
    static std::optional<Reading> Parse(std::string_view text);

    // The moment of a reading: a UTC reading as it stands, a local one under the device's time zone.
    static std::chrono::sys_seconds ToUtc(const Reading& reading);
};

}  // namespace Kelvra::Util
