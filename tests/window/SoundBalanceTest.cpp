#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../apps/diskrider/GameApp.h"
#include "../../apps/diskrider/ScriptPlayer.h"
#include "platform/assets/Resources.h"
#include "platform/audio/MixerSpeaker.h"
#include "platform/device/Device.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using platform::audio::MixerSpeaker;

constexpr int kRate = 44100;
// Loudness is compared over windows of this many stereo frames (50 ms).
constexpr int kWindow = kRate / 20;

// The mixer's output as the device gets it: the sum of squares of each 50 ms window, filled on the
// audio thread into room made beforehand.
struct Output {
    static void Record(void*, Uint8* stream, int length) {
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        for (int i = 0; i + 1 < length / 2; i += 2) {
            const double mid = (static_cast<double>(samples[i]) + samples[i + 1]) * 0.5;
            const int frame = frames.fetch_add(1);
            const std::size_t window = static_cast<std::size_t>(frame / kWindow);
            if (window < squares.size()) squares[window] += mid * mid;
        }
    }
    static void Start(std::size_t windows) {
        squares.assign(windows, 0.0);
        frames = 0;
    }
    static void WaitFor(int frameCount) {
        for (int waited = 0; frames.load() < frameCount && waited < 60000; waited += 2) SDL_Delay(2);
    }
    // The RMS of each whole window heard so far.
    static std::vector<double> Levels() {
        const std::size_t whole = std::min(squares.size(), static_cast<std::size_t>(frames.load() / kWindow));
        std::vector<double> levels;
        for (std::size_t i = 0; i < whole; ++i) levels.push_back(std::sqrt(squares[i] / kWindow));
        return levels;
    }
    static inline std::vector<double> squares;
    static inline std::atomic<int> frames{0};
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

double Decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The RMS of a whole 16-bit WAV file, and of its first `frames` samples.
struct FileLevel {
    double whole = 0, opening = 0;
};
FileLevel LevelOf(const std::filesystem::path& wav, int openingFrames) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    FileLevel level;
    if (!SDL_LoadWAV(wav.string().c_str(), &spec, &buffer, &bytes)) return level;
    const auto* samples = reinterpret_cast<const Sint16*>(buffer);
    const std::size_t count = bytes / 2;
    const std::size_t opening = std::min(count, static_cast<std::size_t>(openingFrames) * spec.freq / kRate);
    double all = 0, first = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = samples[i];
        all += value * value;
        if (i < opening) first += value * value;
    }
    SDL_FreeWAV(buffer);
    level.whole = std::sqrt(all / static_cast<double>(count));
    level.opening = std::sqrt(first / static_cast<double>(opening));
    return level;
}

std::string ScriptText(const std::string& name) {
    std::ifstream file(std::filesystem::path(DISKRIDER_ASSET_DIR) / ".." / "tests" / "data" / "scripts" / (name + ".txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The music's level through the mixer: its gain measured on the loop's opening two seconds, applied to
// the whole loop. The effects' level in a run: stage 1 played in step with the audio device, music off,
// the loudest tenth of the 50 ms windows in which an effect sounds. The effects stay within 6 dB of it.
TEST(SoundBalance, EffectsInARunSitAtMostSixDecibelsAboveTheMusic) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    const std::filesystem::path musicFile = std::filesystem::path(DISKRIDER_ASSET_DIR) / "Audio" / "music.wav";
    constexpr int kMusicFrames = 2 * kRate;
    const FileLevel file = LevelOf(musicFile, kMusicFrames);
    ASSERT_GT(file.whole, 0) << musicFile;

    double musicGain = 0;
    {
        MixerSpeaker speaker;
        ASSERT_TRUE(speaker.Audible()) << "the mixer does not open on SDL's dummy audio driver";
        Output::Start(kMusicFrames / kWindow + 4);
        Mix_SetPostMix(&Output::Record, nullptr);
        speaker.SetMusic("Audio/music");
        Output::WaitFor(kMusicFrames + kWindow);
        Mix_SetPostMix(nullptr, nullptr);
        std::vector<double> levels = Output::Levels();
        levels.resize(std::min<std::size_t>(levels.size(), kMusicFrames / kWindow));
        double sum = 0;
        for (double level : levels) sum += level * level;
        musicGain = std::sqrt(sum / static_cast<double>(levels.size())) / file.opening;
    }
    const double music = file.whole * musicGain;
    ASSERT_GT(music, 0);

    constexpr int kGameFrames = 700;
    const TempDir scratch;
    const std::filesystem::path data = scratch.path() / "diskrider_sound_balance";
    AppOptions options;
    options.headless = true;
    options.assets = DISKRIDER_ASSET_DIR;
    options.dataDir = data;
    options.prefs = {"KEY_ISMUSIC=False"};
    FrontEndHooks hooks;
    MixerSpeaker* mixer = nullptr;
    hooks.makeSpeaker = [&mixer] {
        auto made = std::make_unique<MixerSpeaker>();
        mixer = made.get();
        return made;
    };
    std::vector<double> effects;
    {
        GameApp app(options, std::move(hooks));
        ASSERT_TRUE(app.Start());
        ASSERT_NE(mixer, nullptr);
        ASSERT_TRUE(mixer->Audible());
        ScriptPlayer script(app.engine());
        ASSERT_EQ(script.LoadText(ScriptText("stage_1_win")), "");
        Output::Start(static_cast<std::size_t>(kGameFrames) * kRate / 60 / kWindow + 4);
        Mix_SetPostMix(&Output::Record, nullptr);
        for (int frame = 1; frame <= kGameFrames; ++frame) {
            // Each frame waits for the device to have played up to its time, so effects overlap as
            // they do in play.
            Output::WaitFor(frame * kRate / 60);
            ASSERT_EQ(script.BeforeFrame(frame, {1, 1}), "");
            app.Frame(1.0f / 60.0f);
            mixer->Flush();
        }
        Output::WaitFor(kGameFrames * kRate / 60 + kRate / 2);
        Mix_SetPostMix(nullptr, nullptr);
        for (double level : Output::Levels())
            if (level > 32767 * 0.003) effects.push_back(level);  // above -50 dB: an effect sounds
    }
    std::filesystem::remove_all(data);
    ASSERT_GT(effects.size(), 20u) << "the run made hardly a sound";
    const double loudEffects = Percentile(effects, 0.9);
    const double balance = Decibels(loudEffects / music);
    std::cout << "sound balance: music RMS " << static_cast<int>(music) << ", effects RMS (loudest tenth) "
              << static_cast<int>(loudEffects) << ", effects " << balance << " dB above the music\n";
    EXPECT_LE(balance, 6.0);
    EXPECT_GE(balance, -6.0) << "effects drowned by the music";
}

// The music is a loop of a minute or more that keeps changing: no stretch of four bars comes back the
// same anywhere in it.
TEST(SoundBalance, TheMusicIsALoopOfAMinuteOrMoreThatKeepsChanging) {
    const std::filesystem::path wav = std::filesystem::path(DISKRIDER_ASSET_DIR) / "Audio" / "music.wav";
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV(wav.string().c_str(), &spec, &buffer, &bytes), nullptr) << SDL_GetError();
    const auto* samples = reinterpret_cast<const Sint16*>(buffer);
    const std::size_t count = bytes / 2 / static_cast<std::size_t>(spec.channels);
    const double seconds = static_cast<double>(count) / spec.freq;
    EXPECT_GE(seconds, 60.0);
    // Four bars at 116 beats a minute, four beats a bar.
    const auto stretch = static_cast<std::size_t>(std::lround(4 * 4 * 60.0 / 116.0 * spec.freq));
    std::vector<std::pair<std::size_t, std::size_t>> same;
    for (std::size_t a = 0; a + stretch <= count; a += stretch)
        for (std::size_t b = a + stretch; b + stretch <= count; b += stretch) {
            double difference = 0, energy = 0;
            for (std::size_t i = 0; i < stretch; ++i) {
                const double x = samples[a + i], y = samples[b + i];
                difference += (x - y) * (x - y);
                energy += x * x;
            }
            if (difference < 0.05 * energy) same.push_back({a / stretch, b / stretch});
        }
    SDL_FreeWAV(buffer);
    EXPECT_TRUE(same.empty()) << same.size() << " pairs of four-bar stretches sound alike, the first "
                              << (same.empty() ? 0 : same[0].first) << " and " << (same.empty() ? 0 : same[0].second);
}

}  // namespace
