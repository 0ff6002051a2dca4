/*
 * Turns a UTC moment into the device's local calendar reading by adding the zone offset in force
 * at that moment.
 */
#include "platform/device/Clock.h"

#include <ctime>

namespace platform {

std::chrono::local_seconds Clock::ToLocal(TimePoint moment) {
    // Floor rounds towards the past: half a second before the epoch becomes -1, not 0.
    return ToLocal(std::chrono::floor<std::chrono::seconds>(moment));
}

std::chrono::local_seconds Clock::ToLocal(std::chrono::sys_seconds seconds) {
    std::time_t utc = static_cast<std::time_t>(seconds.time_since_epoch().count());
    std::tm local{};
    localtime_r(&utc, &local);
    return std::chrono::local_seconds(seconds.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace platform
