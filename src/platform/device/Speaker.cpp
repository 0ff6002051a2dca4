/*
 * Passes effects on while their switch is on, and calls PlayMusic only when the loop or its switch
 * changes.
 */
#include "platform/device/Speaker.h"

namespace platform {

void Speaker::PlayEffect(std::string_view effect) {
    if (effectsOn_ && !effect.empty()) Play(effect);
}

void Speaker::SetMusic(std::string_view music) {
    if (music_ == music) return;
    music_ = music;
    MusicChanged();
}

void Speaker::SetEffectsOn(bool on) {
    effectsOn_ = on;
}

void Speaker::SetMusicOn(bool on) {
    if (musicOn_ == on) return;
    musicOn_ = on;
    MusicChanged();
}

void Speaker::MusicChanged() {
    // Switching music off keeps music_, so switching it on again plays the same loop.
    PlayMusic(musicOn_ ? std::string_view(music_) : std::string_view());
}

}  // namespace platform
