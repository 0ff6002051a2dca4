#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Json.h"

// What the player is told about their progress reaching the disk: one line, in their language, when
// saves start failing (with the reason), and one when saving works again. The window draws the line on
// show; the state dump's "store" section holds it with the store's own state.
namespace StoreNotice {

// Called once a frame, with the frame's number; a line stays on show for a few seconds.
void Update(std::uint64_t frame);
// The line on show; empty when none.
const std::string& Text();
// Back to the state of a fresh process (tests).
void Reset();
// {"readOnly", "pending", "lastError", "notice"}.
platform::Json State();

}  // namespace StoreNotice
