#pragma once

#include <optional>
#include <string>
#include <vector>

// A headless input script: one command a line, "<frame> <command> [args]", "#" starts a comment.
struct ScriptCommand {
    int frame = 0;
    std::string name;
    std::vector<std::string> args;
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // in frame order, stable for equal frames
    std::string error;                    // empty when the script is sound
};

// Commands the driver knows itself; others must be registered with platform::ScriptCommands.
ScriptParseResult ParseScript(const std::string& text);
