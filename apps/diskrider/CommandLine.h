#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AppOptions.h"

// Reads and checks the command line; on --help or a mistake it prints and returns the exit code instead
// (0 for --help, 2 for every mistake).
struct CommandLineResult {
    AppOptions options;
    std::optional<int> exitCode;
    // Lines for the player that do not stop the game (a language the game is not written in).
    std::vector<std::string> notices;
};

// defaultAssets: the asset folder when --assets is not given (also where --help finds the scenes).
CommandLineResult ParseCommandLine(int argc, char** argv, const std::filesystem::path& defaultAssets = {});

// "YYYY-MM-DDTHH:MM:SSZ" as a moment in UTC; empty when the text is not such a date and time.
std::optional<std::chrono::system_clock::time_point> ParseUtcTime(const std::string& text);
