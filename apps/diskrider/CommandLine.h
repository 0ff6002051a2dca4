#pragma once

#include <optional>

#include "AppOptions.h"

// Reads the command line; on --help or an error it prints and returns the exit code instead.
struct CommandLineResult {
    AppOptions options;
    std::optional<int> exitCode;
};

CommandLineResult ParseCommandLine(int argc, char** argv);

// "YYYY-MM-DDTHH:MM:SSZ" as a moment in UTC; empty when the text is not such a date and time.
std::optional<std::chrono::system_clock::time_point> ParseUtcTime(const std::string& text);
