#pragma once

#include <cstddef>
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

// A script may hold at most this much, and each line at most kMaxScriptLineBytes.
constexpr std::size_t kMaxScriptBytes = 128u << 20;
constexpr std::size_t kMaxScriptLineBytes = 64u << 10;

// A UTF-8 byte-order mark at the start is skipped. Every command must be in platform::ScriptCommands (the built-in ones are put there first); each
// line's words pass its check.
ScriptParseResult ParseScript(const std::string& text);
