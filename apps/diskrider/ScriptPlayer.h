#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Script.h"
#include "platform/core/Math.h"
#include "platform/core/ScriptCommands.h"

namespace platform {
class Engine;
}

// Plays an input script into a running game, for the headless driver and the window alike. The script
// is read once; each frame's commands, and the releases and other commands they left for later, run
// through platform::ScriptCommands before the frame. Points are given on the 1080 x 1920 script screen
// and scaled to the game area.
class ScriptPlayer final : public platform::ScriptRun {
public:
    static constexpr platform::Vec2 kScriptScreen{1080, 1920};

    // The engine must outlive the player.
    explicit ScriptPlayer(platform::Engine& engine);

    // Reads and checks a script; an error text naming the line, empty when sound.
    std::string Load(const std::filesystem::path& file);
    std::string LoadText(const std::string& text);

    // Runs what is due before `frame`; `scale` takes script points to game-area pixels. An error text
    // naming the script line, empty when fine.
    std::string BeforeFrame(int frame, platform::Vec2 scale);
    bool QuitRequested() const { return quit_; }

    platform::Engine& engine() override { return engine_; }
    platform::Vec2 ToGameArea(platform::Vec2 scriptPoint) const override { return scriptPoint * scale_; }
    void Later(int frames, std::string name, std::vector<std::string> args) override;
    void Quit() override { quit_ = true; }

private:
    std::string Run(const ScriptCommand& command);

    platform::Engine& engine_;
    std::vector<ScriptCommand> commands_;
    std::vector<ScriptCommand> later_;  // in the order they were asked for
    std::size_t next_ = 0;
    const ScriptCommand* running_ = nullptr;
    int frame_ = 0;
    platform::Vec2 scale_{1, 1};
    bool quit_ = false;
};
