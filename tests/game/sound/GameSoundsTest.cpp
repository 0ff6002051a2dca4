/*
 * Checks which sound effects the game's notices lead to, first on the cue table alone and then on
 * the game run headless. HeardGame gives the app a RecordingSpeaker and keeps a plain pointer to
 * it, so a test can read which effects were played and which music is on. PlayOneRun feeds a
 * script of inputs frame by frame, and the recorded effects are then compared with what the case
 * expects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/GameSounds.h"
#include "diskrider/GameApp.h"
#include "diskrider/ScriptPlayer.h"
#include "game/run/ProcessState.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "support/TempDir.h"

namespace {

using platform::Json;

TEST(GameSoundCues, EachNoticePlaysItsEffectsAndOthersPlayNothing) {
    struct Case {
        const char* event;
        Json fields;
        std::vector<std::string> effects;
    };
    // The fields decide as well as the event: IS_GOALED sounds when its value is true and stays
    // silent when false, and run_ended without a "won" field matches neither ending.
    const std::vector<Case> cases = {
        {"run_started", Json::object(), {"Audio/tap"}},
        {"disk_collected", {{"name", "Disk"}, {"arm", "right"}}, {"Audio/disk_collect"}},
        {"disk_broken", {{"name", "Disk"}}, {"Audio/gate"}},
        {"disk_destroyed", {{"name", "Disk"}}, {"Audio/disk_break"}},
        {"disk_solid", {{"name", "Disk"}}, {"Audio/rail_grind"}},
        {"block_hit", {{"object", "Block"}}, {"Audio/block_hit"}},
        {"block_destroyed", {{"object", "Block"}}, {"Audio/block_destroyed"}},
        {"coin_collected", {{"name", "Coin"}}, {"Audio/coin"}},
        {"flag", {{"name", "IS_GOALED"}, {"value", true}}, {"Audio/goal"}},
        {"flag", {{"name", "IS_GOALED"}, {"value", false}}, {}},
        {"flag", {{"name", "IS_PLAYING"}, {"value", true}}, {}},
        {"run_ended", {{"won", true}}, {"Audio/win"}},
        {"run_ended", {{"won", false}}, {"Audio/loss"}},
        {"run_ended", Json::object(), {}},
        {"button_acted", {{"object", "Canvas/power"}}, {"Audio/button"}},
        {"upgrade", {{"button", "power"}}, {"Audio/upgrade"}},
        {"scene_loaded", {{"name", "MainScene"}}, {}},
    };
    const auto cues = GameSoundCues();
    for (const Case& c : cases) {
        std::vector<std::string> effects;
        for (auto effect : platform::EffectsFor(cues, c.event, c.fields)) effects.emplace_back(effect);
        // The lists are compared whole, so an extra, repeated or reordered effect fails too.
        EXPECT_EQ(effects, c.effects) << c.event << " " << c.fields.dump();
    }
    // Every effect of the table is a sound among the assets.
    for (const auto& cue : cues)
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(DISKRIDER_ASSET_DIR) / (cue.effect + ".wav")))
            << cue.effect;
    // No case above yields the music, so its file is checked on its own.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DISKRIDER_ASSET_DIR) / "Audio/music.wav"));
}

// The game assembled headless, with a speaker a test can hear.
struct HeardGame {
    // The constructor can't stop a test when Start fails; it keeps the result in started, which a
    // test asserts before it uses the speaker.
    explicit HeardGame(std::vector<std::string> prefs = {}, bool audible = true) {
        AppOptions options;
        options.headless = true;
        options.assets = DISKRIDER_ASSET_DIR;
        options.dataDir = data.path() / "data";
        options.prefs = std::move(prefs);
        FrontEndHooks hooks;
        // The hook writes through this, so the object has to stay where it was built for as long
        // as the app may call it.
        hooks.makeSpeaker = [this, audible] {
            auto made = std::make_unique<platform::RecordingSpeaker>(audible);
            // Ownership moves to the caller on the next line; the plain pointer is good for as
            // long as the app keeps the speaker.
            speaker = made.get();
            return std::unique_ptr<platform::Speaker>(std::move(made));
        };
        app = std::make_unique<GameApp>(options, std::move(hooks));
        started = app->Start();
    }
    // A tap at the centre of the screen (or a script of inputs), then that many frames.
    void PlayOneRun(int frames, const std::string& script = "10 down 540 960\n14 up\n") {
        ScriptPlayer player(app->engine());
        // A failed ASSERT in here leaves this method alone; the calling test carries on with its
        // own checks.
        ASSERT_EQ(player.LoadText(script), "");
        for (int frame = 1; frame <= frames; ++frame) {
            // Frames count from 1 and the inputs go in before the frame runs, so the default
            // script presses ahead of frame 10 and releases ahead of frame 14.
            ASSERT_EQ(player.BeforeFrame(frame, {1, 1}), "");
            app->Frame(1.0f / 60.0f);
        }
    }
    int Count(const std::string& effect) const {
        return static_cast<int>(std::count(speaker->Effects().begin(), speaker->Effects().end(), effect));
    }
    runtest::ProcessState outside_;  // the game's process values, given back after the app goes
    TempDir data;
    platform::RecordingSpeaker* speaker = nullptr;
    // Declared after data and outside_, and so destroyed before them: the app's data directory
    // outlives the app.
    std::unique_ptr<GameApp> app;
    bool started = false;
};

TEST(GameSounds, ARunSoundsItsTapDisksRailsGoalAndEnding) {
    std::ifstream file(std::string(DISKRIDER_TEST_DATA_DIR) + "/scripts/stage_1_win.txt");
    std::stringstream winning;
    winning << file.rdbuf();
    // A file that can't be opened leaves the text empty, which is caught here and not as a
    // puzzling lost run later.
    ASSERT_FALSE(winning.str().empty());
    struct Case {
        const char* name;
        std::string script;
        int disks;
        bool rails;
        const char* ending;
    };
    for (const Case& c : {Case{"the winning drags", winning.str(), 10, true, "Audio/win"},
                          Case{"a tap and no drag", "10 down 540 960\n14 up\n", 6, false, "Audio/loss"}}) {
        HeardGame game;
        ASSERT_TRUE(game.started);
        ASSERT_NE(game.speaker, nullptr);
        EXPECT_EQ(game.speaker->Playing(), "Audio/music");
        // 1400 frames of 1/60 s are about 23 seconds of game time; the run must end within them,
        // because the last effect is expected to be the win or the loss.
        game.PlayOneRun(1400, c.script);
        const std::vector<std::string>& effects = game.speaker->Effects();
        ASSERT_FALSE(effects.empty()) << c.name;
        EXPECT_EQ(effects.front(), "Audio/tap") << c.name;
        EXPECT_EQ(effects.back(), c.ending) << c.name;
        EXPECT_EQ(game.Count("Audio/disk_collect"), c.disks) << c.name;
        EXPECT_EQ(game.Count("Audio/rail_grind") > 0, c.rails) << c.name;
        // The run that rides the rails is also the one that reaches the goal, so the same flag
        // gives the count here: 1 or 0.
        EXPECT_EQ(game.Count("Audio/goal"), c.rails ? 1 : 0) << c.name;
    }
}

TEST(GameSounds, TheStoredSwitchesAndASilentDeviceAreRespected) {
    struct Case {
        const char* name;
        std::vector<std::string> prefs;
        bool audible;
        bool effects;
        std::string music;
    };
    const std::vector<Case> cases = {
        {"first start: both on", {}, true, true, "Audio/music"},
        {"sound off", {"KEY_ISSOUND=False"}, true, false, "Audio/music"},
        {"music off", {"KEY_ISMUSIC=False"}, true, true, ""},
        {"a device that cannot be heard listens to nothing", {}, false, false, "Audio/music"},
    };
    for (const Case& c : cases) {
        HeardGame game(c.prefs, c.audible);
        ASSERT_TRUE(game.started) << c.name;
        EXPECT_EQ(game.speaker->Playing(), c.music) << c.name;
        // The log follows the device and not the stored switch: with sound off it is still
        // enabled, though no effect is played.
        EXPECT_EQ(platform::EventLog::Enabled(), c.audible) << c.name;
        // Thirty frames take in the press at 10 and the release at 14, enough for the tap to sound
        // where effects are on.
        game.PlayOneRun(30);
        EXPECT_EQ(!game.speaker->Effects().empty(), c.effects) << c.name;
    }
    // Each game is destroyed at the end of its pass of the loop, so none is alive here.
    EXPECT_FALSE(platform::EventLog::Enabled()) << "the game's end stops the cues";
}

}  // namespace
