#pragma once

// Puts the script's own commands into platform::ScriptCommands: "down X Y", "move X Y", "up", "cancel",
// "click PATH", "press PATH", "pause", "resume", "quit". Calling it again restores them.
void RegisterBuiltInScriptCommands();
