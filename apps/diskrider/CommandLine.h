#pragma once

#include <optional>

#include "AppOptions.h"

// Reads the command line; on --help or an error it prints and returns the exit code instead.
struct CommandLineResult {
    AppOptions options;
    std::optional<int> exitCode;
};

CommandLineResult ParseCommandLine(int argc, char** argv);
