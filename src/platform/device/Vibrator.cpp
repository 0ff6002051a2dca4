/*
 * Logs a vibration request with the milliseconds as given, then plays it with negatives raised to
 * 0.
 */
#include "platform/device/Vibrator.h"

#include <algorithm>

#include "platform/core/Diagnostics.h"

namespace platform {

void Vibrator::Vibrate(std::int64_t milliseconds) {
    EventLog::Emit("vibrate", [&] { return Json{{"ms", milliseconds}}; });
    Play(std::max<std::int64_t>(0, milliseconds));
}

}  // namespace platform
