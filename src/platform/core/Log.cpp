/*
 * Holds the process-wide log switches and passes lines to one spdlog logger on stderr. The Info,
 * Warn and Error templates ask Enabled before they format, so a line they drop reaches neither the
 * logger nor the captured list.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::Log {
namespace {
bool requested = true;
bool keptOn = false;
bool capture = false;
std::vector<std::string> captured;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("diskrider");
        made->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return made;
    }();
    return *logger;
}
}  // namespace

void SetEnabled(bool value) { requested = value; }
bool Enabled() { return requested || keptOn; }
bool Requested() { return requested; }
void KeepOn(bool keep) { keptOn = keep; }
bool KeptOn() { return keptOn; }

void Write(int level, std::string_view message) {
    if (capture) captured.emplace_back(message);
    switch (level) {
        // The text goes in as an argument, so braces in it are not read as format fields.
        case 0: Logger().info("{}", message); break;
        case 1: Logger().warn("{}", message); break;
        default: Logger().error("{}", message); break;
    }
}

void CaptureForTests(bool value) { capture = value; }
bool Capturing() { return capture; }
const std::vector<std::string>& Captured() { return captured; }
void ClearCaptured() { captured.clear(); }

}  // namespace platform::Log
