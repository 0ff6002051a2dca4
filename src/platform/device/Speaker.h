#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The device's sound output: short effects by resource path ("Audio/coin"), one music loop, and the
// player's two switches. Headless runs hear nothing; the window plays through its mixer.
class Speaker {
public:
    virtual ~Speaker() = default;

    // Whether anything can be heard at all; sound cues are not even looked up when nothing can.
    virtual bool Audible() const = 0;
    // Plays an effect once, unless effects are switched off.
    void PlayEffect(std::string_view effect);
    // The loop that plays while music is switched on; empty: none.
    void SetMusic(std::string_view music);
    void SetEffectsOn(bool on);
    void SetMusicOn(bool on);
    bool EffectsOn() const { return effectsOn_; }
    bool MusicOn() const { return musicOn_; }
    const std::string& Music() const { return music_; }

protected:
    virtual void Play(std::string_view effect) = 0;
    // The music to play now: the loop's path, or empty for silence.
    virtual void PlayMusic(std::string_view music) = 0;

private:
    void MusicChanged();

    std::string music_;
    bool effectsOn_ = true;
    bool musicOn_ = true;
};

// Keeps what was asked of it, for tests and headless runs; audible only when a test says so.
class RecordingSpeaker final : public Speaker {
public:
    explicit RecordingSpeaker(bool audible = false) : audible_(audible) {}
    bool Audible() const override { return audible_; }
    const std::vector<std::string>& Effects() const { return effects_; }
    // The music heard now: empty while it is off.
    const std::string& Playing() const { return playing_; }
    void Clear() { effects_.clear(); }

protected:
    void Play(std::string_view effect) override { effects_.emplace_back(effect); }
    void PlayMusic(std::string_view music) override { playing_ = music; }

private:
    bool audible_;
    std::vector<std::string> effects_;
    std::string playing_;
};

}  // namespace platform
