#pragma once

#include <string>
#include <vector>

// An input script: one command a line, "<frame> <command> [args]", "#" starts a comment.
struct ScriptCommand {
    int frame = 0;
    std::string name;
    std::vector<std::string> args;
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // in frame order, as the lines are (a line before an earlier frame is an error)
    std::string error;                    // empty when the script is sound
};

// Every command must be in platform::ScriptCommands (the built-in ones are put there first); each
// line's words pass its check.
ScriptParseResult ParseScript(const std::string& text);
