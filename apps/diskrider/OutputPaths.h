#pragma once

#include <string>

#include "AppOptions.h"

// Empty when no output file of the run (--events, --state, --screenshot) would land on the player's
// store or a file beside it that the store keeps (its log, its index, the folder's lock); otherwise the
// sentence that refuses it.
std::string OutputOnTheStore(const AppOptions& options);
