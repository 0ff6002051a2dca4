/*
 * Loads a parsed script and feeds its commands to the engine frame by frame. LoadText swaps in the
 * new list only after a clean parse, and BeforeFrame then runs what is due through Run, deferred
 * commands before scripted ones. The first problem ends the frame's work and goes back to the
 * caller as text.
 */
#include "ScriptPlayer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "BuiltInCommands.h"

ScriptPlayer::ScriptPlayer(platform::Engine& engine) : engine_(engine) {
    RegisterBuiltInScriptCommands();
}

std::string ScriptPlayer::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return "cannot read the script " + file.string();
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str());
}

std::string ScriptPlayer::LoadText(const std::string& text) {
    ScriptParseResult parsed = ParseScript(text);
    if (!parsed.error.empty()) return parsed.error;
    commands_ = std::move(parsed.commands);
    next_ = 0;
    return {};
}

std::string ScriptPlayer::BeforeFrame(int frame, platform::Vec2 scale) {
    frame_ = frame;
    scale_ = scale;
    // What earlier commands left for this frame goes first, in the order it was asked for.
    for (std::size_t i = 0; i < later_.size();) {
        if (later_[i].frame > frame) {
            ++i;
            continue;
        }
        // A copy, since the erase below would destroy the element and a command may append to
        // later_ while it runs.
        const ScriptCommand command = later_[i];
        later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::string problem = Run(command); !problem.empty()) return problem;
    }
    // Commands are sorted by frame, so one index is enough; "<=" also catches up on frames that
    // were skipped.
    while (next_ < commands_.size() && commands_[next_].frame <= frame) {
        const ScriptCommand& command = commands_[next_++];
        if (std::string problem = Run(command); !problem.empty()) return problem;
    }
    return {};
}

void ScriptPlayer::Later(int frames, std::string name, std::vector<std::string> args) {
    // A deferred command inherits the line of the one that asked for it, so its errors still name
    // a script line.
    const int line = running_ ? running_->line : 0;
    // At least one frame ahead: Later(0) during frame 10 is due at 11, so the loop in BeforeFrame
    // cannot keep feeding itself.
    later_.push_back({frame_ + std::max(frames, 1), std::move(name), std::move(args), line});
}

std::string ScriptPlayer::Run(const ScriptCommand& command) {
    const platform::ScriptCommands::Command* found = platform::ScriptCommands::Find(command.name);
    std::string problem = found ? std::string() : "unknown command '" + command.name + "'";
    if (found) {
        running_ = &command;
        problem = found->run(*this, command.args);
        running_ = nullptr;
    }
    return problem.empty() ? problem : "script line " + std::to_string(command.line) + ": " + problem;
}
