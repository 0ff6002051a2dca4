#include "platform/device/Clock.h"

#include <ctime>

namespace platform {

std::chrono::local_seconds Clock::ToLocal(TimePoint moment) {
    auto seconds = std::chrono::floor<std::chrono::seconds>(moment);
    std::time_t utc = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&utc, &local);
    return std::chrono::local_seconds(seconds.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace platform
