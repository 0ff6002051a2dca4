#pragma once

// Every command the game adds to the input script, one line each in GameCommands.cpp.
void RegisterGameScriptCommands();
