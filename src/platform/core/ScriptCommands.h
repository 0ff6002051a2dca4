#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Engine;

// What a script command may do to the run that plays it.
class ScriptRun {
public:
    virtual ~ScriptRun() = default;
    virtual Engine& engine() = 0;
    // A point of the 1080 x 1920 script screen, in pixels of the game area.
    virtual Vec2 ToGameArea(Vec2 scriptPoint) const = 0;
    // Runs the command `name` that many frames after this one, before that frame runs.
    virtual void Later(int frames, std::string name, std::vector<std::string> args) = 0;
    // Ends the run once the frame this command comes before has run.
    virtual void Quit() = 0;
};

// Every command of the input script, in one table: the built-in pointer and run commands, and those the
// modules and the game add ("clock +60", "ads ready", "floor delete_row").
class ScriptCommands {
public:
    using Args = std::vector<std::string>;
    // Returns an error text, empty when fine.
    using Handler = std::function<std::string(ScriptRun& run, const Args& args)>;
    // Checks the words when the script is read, so a bad line stops the run before it starts; an error
    // text, empty when they are sound.
    using Check = std::function<std::string(const Args& args)>;

    struct Command {
        Handler run;
        Check check;
        // The rest of the line is one argument, its inner spaces kept: object paths.
        bool takesPath = false;
    };

    // A later registration of the same name replaces the earlier one.
    static void Register(std::string name, Command command);
    // A command that needs nothing of the run and checks its words when it runs.
    static void Register(std::string name, std::function<std::string(const Args& args)> handler);
    static const Command* Find(std::string_view name);
    static void Clear();
};

}  // namespace platform
