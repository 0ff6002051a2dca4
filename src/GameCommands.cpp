#include "GameCommands.h"

#include "platform/core/ScriptCommands.h"

// One line per command, grouped by the folder of the class it drives, for example
//     platform::ScriptCommands::Register("floor", FloorCommand);
// A handler gets the words after the command's name and returns an error text, empty when fine; a
// platform::ScriptCommands::Command also gets the run and a check of the words made when the script is read.
void RegisterGameScriptCommands() {}
