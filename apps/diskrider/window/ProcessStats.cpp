/*
 * Reads the process's age and peak memory from /proc. Each figure has a parser that works on plain
 * text and a reader that fetches the text and passes it on, so malformed input ends as an empty
 * optional.
 */
#include "ProcessStats.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// Set during static initialisation, before main runs; the base of the fallback age.
const auto kStaticStart = std::chrono::steady_clock::now();
}  // namespace

std::optional<unsigned long long> StartTicksFromStat(std::string_view line) {
    // The command name (field 2) is in parentheses and may hold spaces or ')': count from the last ')'.
    std::size_t close = line.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::size_t at = close + 1;
    // Field 22 is the start time; after the name come fields 3, 4, ...: skip 19 of them.
    for (int field = 3; field <= 22; ++field) {
        while (at < line.size() && line[at] == ' ') ++at;
        std::size_t end = line.find(' ', at);
        // The last field has no space after it and ends with the line.
        if (end == std::string_view::npos) end = line.size();
        if (at >= end) return std::nullopt;
        if (field == 22) {
            unsigned long long ticks = 0;
            auto [next, error] = std::from_chars(line.data() + at, line.data() + end, ticks);
            // The whole field must be digits: "12x" is refused, and so is a number too large for
            // the type.
            if (error != std::errc() || next != line.data() + end) return std::nullopt;
            return ticks;
        }
        at = end;
    }
    return std::nullopt;
}

double ProcessAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The start time counts from boot, so it is compared with the clock that also counts from
    // boot, suspended time included.
    if (stat && std::getline(stat, line) && ticksPerSecond > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        if (auto ticks = StartTicksFromStat(line)) {
            double sinceBoot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
            // At 1000.5 s after boot, a start at tick 100000 with 100 ticks per second gives an
            // age of 0.5 s.
            return sinceBoot - static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStaticStart).count();
}

std::optional<unsigned long long> PeakResidentFromStatus(std::string_view status) {
    constexpr std::string_view kKey = "VmHWM:";
    std::size_t at = status.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    at += kKey.size();
    while (at < status.size() && (status[at] == ' ' || status[at] == '\t')) ++at;
    unsigned long long kilobytes = 0;
    auto [next, error] = std::from_chars(status.data() + at, status.data() + status.size(), kilobytes);
    // Parsing stops at the unit, so "VmHWM: 5120 kB" gives 5120 and returns 5242880 bytes; a key
    // without digits gives nothing.
    if (error != std::errc() || next == status.data() + at) return std::nullopt;
    return kilobytes * 1024;
}

std::optional<unsigned long long> PeakResidentBytes() {
    std::ifstream file("/proc/self/status");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    // The temporary string lives until the call returns, and the result holds no view into it.
    return PeakResidentFromStatus(text.str());
}
