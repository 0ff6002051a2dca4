#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Game/KeyPath.h"
#include "platform/core/ScriptCommands.h"

// The script's "key NAME [down|up]": the key goes down, and up again before the next frame unless
// "down" holds it; names are Return, space, Tab, Up, Down, Left, Right, Escape, P (and F11).
struct KeyCommandWords {
    GameKey key;
    bool down = true;
    bool thenUp = true;  // let go before the next frame
};

// The words of a "key" line, or the error text that says what it takes.
std::optional<KeyCommandWords> ReadKeyCommand(const platform::ScriptCommands::Args& args, std::string* error);
std::string CheckKeyCommand(const platform::ScriptCommands::Args& args);

// Registers "key" on the headless key path: the script's pointer is the finger, and Escape or P pause
// and resume the application as "pause" and "resume" do. The window registers its own over it.
void RegisterHeadlessKeyCommand();

// Registers "key" with a front end's own handler of a key going down or up.
void RegisterKeyCommand(std::function<std::string(platform::ScriptRun& run, GameKey key, bool down)> handler);
