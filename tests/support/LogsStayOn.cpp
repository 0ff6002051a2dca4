// The main scene switches log lines off when it starts; the test program keeps them on, so what a test
// reads from the log never depends on which test ran before it.
#include "platform/core/Log.h"

namespace {
const bool kLogsStayOn = [] {
    platform::Log::KeepOn(true);
    return true;
}();
}  // namespace
