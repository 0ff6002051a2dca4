/*
 * Keeps one process-wide table from command name to command, which both registration forms fill
 * and lookups read.
 */
#include "platform/core/ScriptCommands.h"

#include <map>

namespace platform {
namespace {
std::map<std::string, ScriptCommands::Command, std::less<>>& Commands() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<std::string, ScriptCommands::Command, std::less<>> commands;
    return commands;
}
}  // namespace

void ScriptCommands::Register(std::string name, Command command) {
    Commands()[std::move(name)] = std::move(command);
}

void ScriptCommands::Register(std::string name, std::function<std::string(const Args& args)> handler) {
    Command command;
    // The run is dropped and `check` stays empty.
    command.run = [handler = std::move(handler)](ScriptRun&, const Args& args) { return handler(args); };
    Register(std::move(name), std::move(command));
}

const ScriptCommands::Command* ScriptCommands::Find(std::string_view name) {
    auto it = Commands().find(name);
    // Map nodes stay put, so later registrations leave this pointer valid.
    return it == Commands().end() ? nullptr : &it->second;
}

void ScriptCommands::Clear() {
    Commands().clear();
}

}  // namespace platform
