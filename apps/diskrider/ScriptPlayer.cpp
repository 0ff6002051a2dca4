/*
 * Loads a script into a command list, then runs the commands that are due as the caller steps
 * through frames. Load reads the file under a size limit and hands the text to LoadText, which
 * parses it and rewinds the cursor. BeforeFrame runs delayed commands first, then those of the
 * script, both through Run. A running command can call back into Later, which queues work for a
 * following frame. Errors travel up as text, and an empty string means success.
 */
#include "ScriptPlayer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "BuiltInCommands.h"

ScriptPlayer::ScriptPlayer(platform::Engine& engine) : engine_(engine) {
    // Must come before any load, since parsing checks each line against the registered commands.
    RegisterBuiltInScriptCommands();
}

std::string ScriptPlayer::Load(const std::filesystem::path& file) {
    // Opening a FIFO would wait for a writer and a device may never end, so only plain files are read.
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error) return "cannot read the script " + file.string() + ": " + error.message();
    if (!std::filesystem::is_regular_file(status))
        return "the script " + file.string() + " is not a regular file (a device, a FIFO or a folder); give a script file";
    // A failed size query is not fatal, because the read loop below has its own limit.
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxScriptBytes)
        return "the script " + file.string() + " holds " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxScriptBytes) + " a script may hold";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the script " + file.string();
    // A file that grows while it is read stops once past the limit, which the reader then refuses.
    std::string text;
    std::array<char, 1 << 16> buffer;
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return LoadText(text);
}

std::string ScriptPlayer::LoadText(const std::string& text) {
    ScriptParseResult parsed = ParseScript(text);
    // On an error the earlier commands and position stay as they were.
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
        // Copied out before the erase, as the command may call Later and so reallocate the queue
        // while it runs.
        const ScriptCommand command = later_[i];
        later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::string problem = Run(command); !problem.empty()) return problem;
    }
    // Commands of skipped frames still run: after frame 5, a call for frame 8 also runs those of 6
    // and 7. The cursor moves before the run, so a failed command is not retried.
    while (next_ < commands_.size() && commands_[next_].frame <= frame) {
        const ScriptCommand& command = commands_[next_++];
        if (std::string problem = Run(command); !problem.empty()) return problem;
    }
    return {};
}

void ScriptPlayer::Later(int frames, std::string name, std::vector<std::string> args) {
    const int line = running_ ? running_->line : 0;
    // At least one frame ahead, so a command queued during frame 10 with 0 waits for 11 and cannot
    // keep the BeforeFrame loop going. It keeps the line of the command that asked, for error
    // texts.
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
