#pragma once

#include <string>
#include <vector>

#include "../Script.h"
#include "platform/core/Math.h"

class GameApp;

// Plays a headless input script inside the window (screenshot runs). Positions in the script are in
// the headless 1080 x 1920 screen and are scaled to the window's game area.
class WindowScript {
public:
    // An error text, empty when the script was read.
    std::string Load(const std::string& path);
    // Applies the commands due before the given frame; an error text, empty when fine.
    std::string BeforeFrame(int frame, GameApp& app, platform::Vec2 areaSize);
    bool QuitRequested() const { return quit_; }

private:
    std::string Apply(const ScriptCommand& command, GameApp& app, platform::Vec2 areaSize);

    std::vector<ScriptCommand> commands_;
    std::vector<ScriptCommand> later_;
    std::size_t next_ = 0;
    bool quit_ = false;
};
