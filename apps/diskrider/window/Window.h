#pragma once

#include "../AppOptions.h"

// Runs the game in a portrait window; with options.screenshot set, renders options.frames frames and
// writes the last one as a PNG. Returns the process exit code.
int RunWindow(const AppOptions& options);
