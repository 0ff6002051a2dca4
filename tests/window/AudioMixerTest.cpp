/*
 * Checks the speaker by the sound it really mixes, on SDL's dummy audio driver, so no sound card
 * is needed. The fixture opens a speaker and hooks Capture in behind the finished mix; each test
 * queues effects or music, calls Flush, waits for some buffers and then looks at the peak.
 * Recording runs on the audio thread while the test waits on its own, so the shared figures are
 * atomic. Tests measure by letting old sound pass, resetting, playing and listening, in that
 * order.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/audio/MixerSpeaker.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"
#include "support/ScopedEnv.h"

namespace {

using platform::audio::MixerSpeaker;

// The loudest sample the device has been handed since the last Reset, and how many reached full scale.
struct Capture {
    // The length is in bytes and a sample takes two, so 4096 bytes hold 2048 samples, counted
    // across all channels. Widening to int before abs keeps -32768 valid: it becomes 32768 and
    // counts as clipped. The buffer count goes up last, so a buffer Listen has counted already has
    // its peak stored.
    static void Record(void*, Uint8* stream, int length) {
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        int loudest = peak.load();
        for (int i = 0; i < length / 2; ++i) {
            int value = std::abs(static_cast<int>(samples[i]));
            loudest = std::max(loudest, value);
            if (value >= 32767) ++clipped;
        }
        peak = loudest;
        ++buffers;
    }
    static void Reset() {
        peak = 0;
        clipped = 0;
        buffers = 0;
    }
    // Lets the device's thread mix for a while.
    static void Listen(int buffersToHear) {
        // Counts from the present total, so it works with or without a Reset. It gives up after
        // 1000 waits of 5 ms and reports nothing, leaving a stalled device to show up in the
        // caller's checks.
        int start = buffers.load();
        for (int waited = 0; buffers.load() - start < buffersToHear && waited < 5000; waited += 5)
            SDL_Delay(5);
    }
    static inline std::atomic<int> peak{0};
    static inline std::atomic<int> clipped{0};
    static inline std::atomic<int> buffers{0};
};

class AudioMixer : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the speaker is made, because SDL reads this variable when its audio starts.
        driver_.emplace("SDL_AUDIODRIVER", "dummy");
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        speaker_ = std::make_unique<MixerSpeaker>();
        // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
        // checks the speaker before using it.
        ASSERT_TRUE(speaker_->Audible()) << "the mixer does not open on SDL's dummy audio driver";
        Mix_SetPostMix(&Capture::Record, nullptr);
        Capture::Reset();
    }
    void TearDown() override {
        // Unhooked while the mixer is still open, before the speaker is destroyed.
        if (speaker_ && speaker_->Audible()) Mix_SetPostMix(nullptr, nullptr);
        speaker_.reset();
        driver_.reset();  // the driver choice goes back to what the process had
    }
    // Declared before the speaker so that, as members are destroyed in reverse, the driver setting
    // outlasts it.
    std::optional<ScopedEnv> driver_;
    std::unique_ptr<MixerSpeaker> speaker_;
};

const std::vector<std::string> kEffects = {"Audio/tap",        "Audio/disk_collect", "Audio/disk_break",
                                           "Audio/rail_grind", "Audio/block_hit",    "Audio/block_destroyed",
                                           "Audio/coin",       "Audio/gate",         "Audio/goal",
                                           "Audio/win",        "Audio/loss",         "Audio/button",
                                           "Audio/upgrade"};

TEST_F(AudioMixer, ABurstOfTwentyEffectsInOneFrameOverTheMusicNeverClips) {
    struct Case {
        const char* name;
        std::vector<std::string> burst;
    };
    std::vector<std::string> same(20, "Audio/block_hit");
    std::vector<std::string> mixed;
    // Twenty picks from thirteen names wrap round: the first seven effects come twice and the
    // other six once.
    for (int i = 0; i < 20; ++i) mixed.push_back(kEffects[static_cast<std::size_t>(i) % kEffects.size()]);
    speaker_->SetMusic("Audio/music");
    for (const Case& c :
         {Case{"one effect twenty times", same}, Case{"twenty effects of every kind", mixed}}) {
        // Two buffers go by before the figures are cleared, so the measurement does not begin at
        // the very moment the music is set.
        Capture::Listen(2);
        Capture::Reset();
        for (const std::string& effect : c.burst) speaker_->PlayEffect(effect);
        speaker_->Flush();
        EXPECT_LE(speaker_->Headroom(), 0.97f) << c.name;
        // A second burst in the next frame, while the first still sounds.
        for (const std::string& effect : c.burst) speaker_->PlayEffect(effect);
        speaker_->Flush();
        EXPECT_LE(speaker_->Headroom(), 0.97f) << c.name;
        // By now forty effects have been asked for over the music, and one listening period covers
        // both bursts.
        Capture::Listen(20);
        EXPECT_EQ(Capture::clipped.load(), 0) << c.name;
        // With the lower bound below, where 32767 / 4 is 8191, the accepted peak runs from 8192 to
        // 32766.
        EXPECT_LT(Capture::peak.load(), 32767) << c.name;
        // Still clearly heard, not silenced to avoid clipping.
        EXPECT_GT(Capture::peak.load(), 32767 / 4) << c.name;
    }
}

TEST_F(AudioMixer, SwitchesAndTheBackgroundSilenceIt) {
    struct Case {
        const char* name;
        bool effectsOn, musicOn, suspended;
        bool heard;
    };
    // Each row sets all three switches, so none relies on what the row before left. The peak
    // covers effects and music together, so in the second row the music alone is enough to be
    // heard.
    const std::vector<Case> cases = {
        {"everything on", true, true, false, true},
        {"effects off, music on", false, true, false, true},
        {"effects on, music off", true, false, false, true},
        {"both off", false, false, false, false},
        {"in the background", true, true, true, false},
    };
    speaker_->SetMusic("Audio/music");
    for (const Case& c : cases) {
        speaker_->SetEffectsOn(c.effectsOn);
        speaker_->SetMusicOn(c.musicOn);
        speaker_->SetSuspended(c.suspended);
        Capture::Listen(20);  // what played before has rung out
        Capture::Reset();
        speaker_->PlayEffect("Audio/coin");
        speaker_->Flush();
        Capture::Listen(8);
        // One nonzero sample counts as heard, so the silent rows need exact zeros in everything
        // recorded since the reset.
        EXPECT_EQ(Capture::peak.load() > 0, c.heard) << c.name << ": peak " << Capture::peak.load();
    }
    speaker_->SetSuspended(false);
}

// The names that cannot play are queued ahead of the good one in the same Flush, so hearing
// anything shows they did not hold up the rest.
TEST_F(AudioMixer, AMissingSoundIsSkippedAndTheRestStillPlays) {
    speaker_->PlayEffect("Audio/no_such_sound");
    speaker_->PlayEffect("../outside");
    speaker_->PlayEffect("Audio/coin");
    speaker_->Flush();
    Capture::Listen(4);
    EXPECT_GT(Capture::peak.load(), 0);
}

// The browser build carries its sounds as Ogg Vorbis and fetches the music after the first frame.
TEST_F(AudioMixer, OggSoundsPlayAndAnAwaitedMusicStartsWhenItArrives) {
    TempDir assets;
    const auto chime = std::filesystem::path(DISKRIDER_TEST_DATA_DIR) / "audio" / "chime.ogg";
    std::filesystem::create_directories(assets.path() / "Audio");
    std::filesystem::copy_file(chime, assets.path() / "Audio" / "chime.ogg");
    platform::Resources::SetRoot(assets.path());

    speaker_->PlayEffect("Audio/chime");
    speaker_->Flush();
    // The fixture makes a new speaker for each test, so the count includes this effect alone.
    EXPECT_EQ(speaker_->VoicesStarted(), 1u);
    Capture::Listen(4);
    EXPECT_GT(Capture::peak.load(), 0) << "the Ogg effect is heard";

    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    // Await comes before SetMusic, so the speaker knows the file is on its way when it is asked to
    // play it.
    speaker_->Await("Audio/later");
    speaker_->SetMusic("Audio/later");
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "no music before its file is there";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(platform::Log::Captured().empty()) << "an awaited sound is no missing one: "
                                                   << platform::Log::Captured().front();
    // The file is put in place before Arrived is called, since the music is expected to be playing
    // as soon as that call returns.
    std::filesystem::copy_file(chime, assets.path() / "Audio" / "later.ogg");
    speaker_->Arrived("Audio/later");
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the music starts once it has arrived";
    speaker_->Arrived("Audio/later");  // a second arrival changes nothing
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    platform::Log::CaptureForTests(false);
    platform::Log::ClearCaptured();

    // Switched off while on its way, it stays silent when it comes.
    speaker_->SetMusic("");
    speaker_->Await("Audio/quiet");
    speaker_->SetMusic("Audio/quiet");
    speaker_->SetMusicOn(false);
    std::filesystem::copy_file(chime, assets.path() / "Audio" / "quiet.ogg");
    speaker_->Arrived("Audio/quiet");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The root goes back before the temporary folder is removed at the end of the test.
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
}

}  // namespace
