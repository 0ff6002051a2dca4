#pragma once

#include <vector>

#include "platform/device/SoundCues.h"

// The game's sounds: which notice plays which effect, and the music loop.
std::vector<platform::SoundCue> GameSoundCues();
inline constexpr const char* kGameMusic = "Audio/music";

// Applies the stored sound and music switches ("KEY_ISSOUND", "KEY_ISMUSIC", both on by default),
// starts the music and plays the cues. Nothing listens when the speaker cannot be heard (headless).
void StartGameSounds();
void StopGameSounds();
