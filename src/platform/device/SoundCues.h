#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

// One line of a cue table: a notice of the event log, the values some of its fields must hold (an
// object; null: any notice of that name), and the effect it plays.
struct SoundCue {
    std::string event;
    Json when;
    std::string effect;
};

// Which effects a notice plays, in table order.
std::vector<std::string_view> EffectsFor(const std::vector<SoundCue>& cues, std::string_view event,
                                         const Json& fields);

// Plays the table's effects on the device's speaker as the notices come, when the speaker can be
// heard at all; otherwise listens to nothing. StopSoundCues ends it (before the device goes).
void StartSoundCues(std::vector<SoundCue> cues);
void StopSoundCues();

}  // namespace platform
