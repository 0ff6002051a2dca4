#include "platform/audio/MixerSpeaker.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace platform::audio {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kMusicVolume = 90;    // of 128: a bed the effects stand out from, by a few decibels
constexpr int kEffectVolume = 72;   // one effect on its own
// The sum of the voices' peaks stays below this share of full scale.
constexpr float kHeadroom = 0.97f;
constexpr int kFullScale = 32767;
constexpr int kQuietest = 4;  // a voice softer than this is not worth a channel

int PeakOf(const Mix_Chunk& chunk) {
    int peak = 0;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk.abuf);
    for (Uint32 i = 0; i < chunk.alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

}  // namespace

MixerSpeaker::MixerSpeaker(MixerSettings settings) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warn("no sound: the audio subsystem does not start ({})", SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    // Signed 16-bit at the device: the peaks below are measured in the format that is mixed.
    if (Mix_OpenAudioDevice(settings.frequency, AUDIO_S16SYS, 2, settings.chunkSize, nullptr, 0) != 0) {
        Log::Warn("no sound: the audio device cannot be opened ({})", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(settings.voices + 1);
    Mix_ReserveChannels(1);  // the music's
    voices_.assign(static_cast<std::size_t>(settings.voices) + 1, Voice{});
}

MixerSpeaker::~MixerSpeaker() {
    if (open_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        Mix_HaltChannel(-1);
        for (auto& [path, sound] : sounds_)
            if (sound.chunk) Mix_FreeChunk(sound.chunk);
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const MixerSpeaker::Sound* MixerSpeaker::Load(std::string_view path) {
    if (auto found = sounds_.find(path); found != sounds_.end())
        return found->second.chunk ? &found->second : nullptr;
    Sound& sound = sounds_[std::string(path)];  // a failed load is remembered, and reported once
    auto file = Resources::Resolve(path, {".wav"});
    if (!file) {
        Log::Warn("sound '{}' is not among the assets", path);
        return nullptr;
    }
    sound.chunk = Mix_LoadWAV(file->string().c_str());
    if (!sound.chunk) {
        Log::Warn("sound '{}' cannot be loaded: {}", path, Mix_GetError());
        return nullptr;
    }
    sound.peak = PeakOf(*sound.chunk);
    return &sound;
}

int MixerSpeaker::Contribution(int channel) const {
    if (!Mix_Playing(channel)) return 0;
    const Voice& voice = voices_[static_cast<std::size_t>(channel)];
    return voice.peak * voice.volume / MIX_MAX_VOLUME;
}

int MixerSpeaker::MusicContribution() const {
    if (!music_ || !Mix_PlayingMusic()) return 0;
    return musicPeak_ * kMusicVolume / MIX_MAX_VOLUME;
}

float MixerSpeaker::Headroom() const {
    int sum = MusicContribution();
    for (int channel = 0; channel < static_cast<int>(voices_.size()); ++channel) sum += Contribution(channel);
    return static_cast<float>(sum) / static_cast<float>(kFullScale);
}

void MixerSpeaker::Play(std::string_view effect) {
    if (!open_ || suspended_) return;
    for (auto& [name, times] : pending_) {
        if (name == effect) {
            ++times;
            return;
        }
    }
    pending_.emplace_back(std::string(effect), 1);
}

void MixerSpeaker::Flush() {
    ++flushes_;
    if (!open_ || pending_.empty()) return;
    struct Start {
        const Sound* sound;
        int volume;
    };
    std::vector<Start> starts;
    int demand = 0;
    for (const auto& [effect, times] : pending_) {
        const Sound* sound = Load(effect);
        if (!sound) continue;
        // The same effect many times at once is one voice, a little louder for each doubling.
        float boost = 1.0f + 0.25f * std::log2(static_cast<float>(times));
        int volume = std::min(MIX_MAX_VOLUME, static_cast<int>(std::lround(kEffectVolume * boost)));
        starts.push_back({sound, volume});
        demand += sound->peak * volume / MIX_MAX_VOLUME;
    }
    pending_.clear();
    if (starts.empty()) return;

    const int budget = static_cast<int>(kFullScale * kHeadroom);
    int used = MusicContribution();
    for (int channel = 0; channel < static_cast<int>(voices_.size()); ++channel)
        used += Contribution(channel);
    // Older effects give way to new ones, oldest first, until the new ones fit or none is left.
    while (budget - used < demand) {
        int oldest = -1;
        for (int channel = kMusicChannel + 1; channel < static_cast<int>(voices_.size()); ++channel)
            if (Mix_Playing(channel) && (oldest < 0 || voices_[static_cast<std::size_t>(channel)].started <
                                                           voices_[static_cast<std::size_t>(oldest)].started))
                oldest = channel;
        if (oldest < 0) break;
        used -= Contribution(oldest);
        Mix_HaltChannel(oldest);
    }
    // What still does not fit plays softer, every new voice by the same share.
    float share = demand > 0 ? std::min(1.0f, static_cast<float>(std::max(0, budget - used)) / demand) : 1.0f;
    for (const Start& start : starts) {
        int volume = static_cast<int>(std::floor(start.volume * share));
        if (volume < kQuietest) continue;
        int channel = -1;
        for (int c = kMusicChannel + 1; c < static_cast<int>(voices_.size()); ++c)
            if (!Mix_Playing(c)) {
                channel = c;
                break;
            }
        if (channel < 0) break;
        // The volume is set before the voice starts, so no buffer is mixed louder than allowed.
        voices_[static_cast<std::size_t>(channel)] = {start.sound->peak, volume, flushes_};
        Mix_Volume(channel, volume);
        Mix_PlayChannel(channel, start.sound->chunk, 0);
    }
}

namespace {

// The largest sample magnitude of a 16-bit WAV file, read without converting it; full scale (the safe
// answer for the mixing budget) for any other format or a file that cannot be read.
int PeakOfFile(const std::string& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) return kFullScale;
    int peak = kFullScale;
    if (spec.format == AUDIO_S16SYS) {
        peak = 0;
        const auto* samples = reinterpret_cast<const Sint16*>(buffer);
        for (Uint32 i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    SDL_FreeWAV(buffer);
    return peak;
}

}  // namespace

void MixerSpeaker::PlayMusic(std::string_view music) {
    if (!open_) return;
    Mix_HaltMusic();
    if (music.empty()) return;
    if (music != musicPath_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_ = std::string(music);
        auto file = Resources::Resolve(music, {".wav"});
        if (!file) {
            Log::Warn("music '{}' is not among the assets", music);
            return;
        }
        music_ = Mix_LoadMUS(file->string().c_str());
        if (!music_) {
            Log::Warn("music '{}' cannot be loaded: {}", music, Mix_GetError());
            return;
        }
        musicPeak_ = PeakOfFile(file->string());
    }
    if (!music_) return;
    Mix_VolumeMusic(kMusicVolume);
    Mix_PlayMusic(music_, -1);
    if (suspended_) Mix_PauseMusic();
}

void MixerSpeaker::SetSuspended(bool suspended) {
    if (suspended_ == suspended) return;
    suspended_ = suspended;
    if (!open_) return;
    if (suspended) {
        pending_.clear();
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace platform::audio
