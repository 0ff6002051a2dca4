#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/MixerSpeaker.h"
#include "platform/device/Speaker.h"

// The page's speaker. A browser lets a page make sound only after a touch, a click or a key, and warns
// about an audio context made before one, so the mixer opens in the first such event (Open, called by
// the page inside its handler); until then nothing can be heard and effects are dropped. The switches
// and the music chosen meanwhile are handed on when it opens.
class WebSpeaker final : public platform::Speaker {
public:
    // Whether anything can be heard once the mixer is open: the game's cues are kept.
    bool Audible() const override { return !failed_; }
    void Open();
    bool IsOpen() const { return mixer_ != nullptr; }
    // The mixer's, once open; see platform::audio::MixerSpeaker.
    void Flush();
    void SetSuspended(bool suspended);
    bool Suspended() const { return suspended_; }
    void Await(std::string_view path);
    void Arrived(std::string_view path);
    std::uint64_t VoicesStarted() const { return mixer_ ? mixer_->VoicesStarted() : 0; }

protected:
    void Play(std::string_view effect) override;
    void PlayMusic(std::string_view music) override;

private:
    std::unique_ptr<platform::audio::MixerSpeaker> mixer_;
    std::string playing_;  // the music to play now; empty: silence
    std::vector<std::string> awaited_;
    bool suspended_ = false;
    bool failed_ = false;
};
