#pragma once

#include <optional>
#include <string_view>

// Seconds since the kernel started this process (dynamic loading included), from /proc/self/stat:
// the honest base for "time to the first frame". Its resolution is a clock tick (usually 10 ms).
// Falls back to the time since the executable's static initialisation where /proc cannot be read.
double ProcessAgeSeconds();

// The start time field (clock ticks after boot) of a /proc/<pid>/stat line; nothing when malformed.
std::optional<unsigned long long> StartTicksFromStat(std::string_view statLine);

// The most memory this process has held resident so far (VmHWM), in bytes; nothing without /proc.
std::optional<unsigned long long> PeakResidentBytes();

// The VmHWM line's value of a /proc/<pid>/status text, in bytes; nothing when it is missing.
std::optional<unsigned long long> PeakResidentFromStatus(std::string_view status);
