#pragma once

// Every section of the headless state dump the game adds, in GameState.cpp.
void RegisterGameStateSections();
