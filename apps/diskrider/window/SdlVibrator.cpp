/*
 * Opens the first haptic device once, at construction, and keeps it until destruction; if any step
 * fails, haptic_ stays null and Play does nothing.
 */
#include "SdlVibrator.h"

#include <SDL.h>

#include <algorithm>

SdlVibrator::SdlVibrator() {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        // Set only when this object started the subsystem, so the destructor does not shut down
        // one that others started.
        ownsSubsystem_ = true;
    }
    if (SDL_NumHaptics() <= 0) return;
    SDL_Haptic* haptic = SDL_HapticOpen(0);
    if (!haptic) return;
    if (SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        return;
    }
    haptic_ = haptic;
}

SdlVibrator::~SdlVibrator() {
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlVibrator::Play(std::int64_t milliseconds) {
    if (!haptic_ || milliseconds == 0) return;
    // Capped before narrowing to 32 bits: 90,000 ms plays as 60,000.
    auto length = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 60'000));
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 1.0f, length);
}
