#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Speaker.h"

struct Mix_Chunk;
struct _Mix_Music;  // SDL_mixer's Mix_Music

namespace platform::audio {

struct MixerSettings {
    int frequency = 44100;
    int chunkSize = 1024;
    int voices = 16;  // effects at once; the music has a channel of its own
};

// The speaker of the window: SDL2_mixer on the default audio device, effects and music loaded from
// WAV files under the asset root. Mixing never clips: every voice is started at a volume that keeps
// the sum of the playing voices' peaks inside full scale, so a burst of effects plays softer rather
// than distorted. Effects asked for during one frame start together at Flush, one voice per effect.
class MixerSpeaker final : public Speaker {
public:
    explicit MixerSpeaker(MixerSettings settings = {});
    ~MixerSpeaker() override;
    MixerSpeaker(const MixerSpeaker&) = delete;
    MixerSpeaker& operator=(const MixerSpeaker&) = delete;

    // False when no audio device could be opened: the game then plays on in silence.
    bool Audible() const override { return open_; }
    // Starts the effects asked for since the last call; the front end calls it once a frame.
    void Flush();
    // Silences everything while the window is in the background or the game is paused; effects asked
    // for meanwhile are dropped.
    void SetSuspended(bool suspended);
    bool Suspended() const { return suspended_; }
    // The largest sample the playing voices can add up to, as a share of full scale.
    float Headroom() const;

protected:
    void Play(std::string_view effect) override;
    void PlayMusic(std::string_view music) override;

private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        int peak = 0;  // the largest sample magnitude at the device's format
    };
    struct Voice {
        int peak = 0;
        int volume = 0;  // 0 to 128
        std::uint64_t started = 0;
    };
    const Sound* Load(std::string_view path);
    int Contribution(int channel) const;
    int MusicContribution() const;

    bool open_ = false;
    bool ownsSubsystem_ = false;
    bool suspended_ = false;
    std::map<std::string, Sound, std::less<>> sounds_;
    std::vector<std::pair<std::string, int>> pending_;  // effect, times asked this frame
    std::vector<Voice> voices_;                         // per channel; 0 is kept for the music
    std::uint64_t flushes_ = 0;
    // The music streams from its file (a minute's loop decoded whole would hold megabytes).
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    int musicPeak_ = 0;  // the largest sample magnitude of the file
};

}  // namespace platform::audio
