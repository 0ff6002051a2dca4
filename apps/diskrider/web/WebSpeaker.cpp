#include "WebSpeaker.h"

#include <algorithm>

void WebSpeaker::Open() {
    if (mixer_ || failed_) return;
    mixer_ = std::make_unique<platform::audio::MixerSpeaker>();
    if (!mixer_->Audible()) {
        // Logged by the mixer; the game plays on in silence.
        mixer_.reset();
        failed_ = true;
        return;
    }
    for (const std::string& path : awaited_) mixer_->Await(path);
    mixer_->SetSuspended(suspended_);
    mixer_->SetMusic(playing_);
}

void WebSpeaker::Flush() {
    if (mixer_) mixer_->Flush();
}

void WebSpeaker::SetSuspended(bool suspended) {
    suspended_ = suspended;
    if (mixer_) mixer_->SetSuspended(suspended);
}

void WebSpeaker::Await(std::string_view path) {
    if (std::find(awaited_.begin(), awaited_.end(), path) == awaited_.end()) awaited_.emplace_back(path);
    if (mixer_) mixer_->Await(path);
}

void WebSpeaker::Arrived(std::string_view path) {
    std::erase(awaited_, std::string(path));
    if (mixer_) mixer_->Arrived(path);
}

// The switches were applied by the base class: the mixer plays whatever reaches it.
void WebSpeaker::Play(std::string_view effect) {
    if (mixer_) mixer_->PlayEffect(effect);
}

void WebSpeaker::PlayMusic(std::string_view music) {
    playing_ = music;
    if (mixer_) mixer_->SetMusic(music);
}
