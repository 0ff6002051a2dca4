#pragma once

#include <nlohmann/json.hpp>

namespace platform {
// Content files, the event log and the state dump are JSON.
using Json = nlohmann::json;
}  // namespace platform
