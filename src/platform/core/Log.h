#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::Log {

// One switch for every log line of the process; the game turns it off in release scenes.
void SetEnabled(bool enabled);
// Whether lines are written: what was last asked, unless they are kept on.
bool Enabled();
// What SetEnabled was last asked.
bool Requested();
// Keeps lines on whatever SetEnabled is asked (the command line's --verbose).
void KeepOn(bool keep);
// Whether lines are kept on now.
bool KeptOn();

void Write(int level, std::string_view message);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled()) Write(0, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled()) Write(1, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled()) Write(2, fmt::format(format, std::forward<Args>(args)...));
}

// Lines are also kept in memory so tests can read what was reported.
void CaptureForTests(bool capture);
bool Capturing();
const std::vector<std::string>& Captured();
void ClearCaptured();

}  // namespace platform::Log
