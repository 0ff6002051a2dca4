#include "Script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/core/Diagnostics.h"

namespace {

bool IsNumber(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The number of arguments of each built-in command, and whether they are numbers.
std::string CheckBuiltIn(const ScriptCommand& command, bool& known) {
    known = true;
    const auto& a = command.args;
    if (command.name == "down" || command.name == "move") {
        if (a.size() != 2 || !IsNumber(a[0]) || !IsNumber(a[1])) return command.name + " takes two numbers X Y";
        return {};
    }
    if (command.name == "up" || command.name == "cancel" || command.name == "pause" || command.name == "resume" ||
        command.name == "quit") {
        if (!a.empty()) return command.name + " takes no arguments";
        return {};
    }
    if (command.name == "click") {
        if (a.empty()) return "click takes the path of an interface object";
        return {};
    }
    known = false;
    return {};
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty()) continue;
        auto fail = [&](const std::string& why) {
            result.error = "script line " + std::to_string(number) + ": " + why + " (\"" + line + "\")";
            result.commands.clear();
            return result;
        };
        ScriptCommand command;
        command.line = number;
        auto [end, error] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), command.frame);
        if (error != std::errc() || end != parts[0].data() + parts[0].size() || command.frame < 0)
            return fail("a line starts with a frame number");
        if (parts.size() < 2) return fail("a frame number needs a command");
        command.name = parts[1];
        command.args.assign(parts.begin() + 2, parts.end());
        if (command.name == "click" && command.args.size() > 1) {
            // Object names may hold spaces: the rest of the line is the path.
            std::string path;
            for (const auto& part : command.args) path += (path.empty() ? "" : " ") + part;
            command.args = {path};
        }
        bool known = false;
        const std::string problem = CheckBuiltIn(command, known);
        if (!problem.empty()) return fail(problem);
        if (!known && !platform::ScriptCommands::Find(command.name))
            return fail("unknown command '" + command.name + "'");
        result.commands.push_back(std::move(command));
    }
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    return result;
}
