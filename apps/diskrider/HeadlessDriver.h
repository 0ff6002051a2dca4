#pragma once

#include "AppOptions.h"

// Runs the game without a window: fixed 1/60 s frames, a scripted pointer, an event log and a
// state dump. Returns the process exit code (2 for a bad script or command line).
int RunHeadless(const AppOptions& options);
