#pragma once

// Replaces this process with the windowed executable of that file name, which sits next to this one,
// passing the same arguments. Returns only when it cannot be started: 2, after an error line.
int LaunchWindowExecutable(const char* fileName, char** argv);
