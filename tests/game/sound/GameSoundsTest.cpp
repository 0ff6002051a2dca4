#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSounds.h"
#include "diskrider/GameApp.h"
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
        EXPECT_EQ(effects, c.effects) << c.event << " " << c.fields.dump();
    }
    // Every effect of the table is a sound among the assets.
    for (const auto& cue : cues)
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(DISKRIDER_ASSET_DIR) / (cue.effect + ".wav")))
            << cue.effect;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DISKRIDER_ASSET_DIR) / "Audio/music.wav"));
}

// The game assembled headless, with a speaker a test can hear.
struct HeardGame {
    explicit HeardGame(std::vector<std::string> prefs = {}, bool audible = true) {
        AppOptions options;
        options.headless = true;
        options.assets = DISKRIDER_ASSET_DIR;
        options.dataDir = data.path() / "data";
        options.prefs = std::move(prefs);
        FrontEndHooks hooks;
        hooks.makeSpeaker = [this, audible] {
            auto made = std::make_unique<platform::RecordingSpeaker>(audible);
            speaker = made.get();
            return std::unique_ptr<platform::Speaker>(std::move(made));
        };
        app = std::make_unique<GameApp>(options, std::move(hooks));
        started = app->Start();
    }
    // A tap at the centre of the screen, then frames until the run has ended or the limit.
    void PlayOneRun(int frames) {
        auto& input = app->engine().input();
        for (int frame = 1; frame <= frames; ++frame) {
            if (frame == 10) input.PushDown({540, 960});
            if (frame == 14) input.PushUp({540, 960});
            app->Frame(1.0f / 60.0f);
        }
    }
    TempDir data;
    platform::RecordingSpeaker* speaker = nullptr;
    std::unique_ptr<GameApp> app;
    bool started = false;
};

TEST(GameSounds, AWonRunSoundsTheTapTheGoalAndTheWinOverTheMusic) {
    HeardGame game;
    ASSERT_TRUE(game.started);
    ASSERT_NE(game.speaker, nullptr);
    EXPECT_EQ(game.speaker->Playing(), "Audio/music");
    game.PlayOneRun(600);
    EXPECT_EQ(game.speaker->Effects(), (std::vector<std::string>{"Audio/tap", "Audio/goal", "Audio/win"}));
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
        EXPECT_EQ(platform::EventLog::Enabled(), c.audible) << c.name;
        game.PlayOneRun(30);
        EXPECT_EQ(!game.speaker->Effects().empty(), c.effects) << c.name;
    }
    EXPECT_FALSE(platform::EventLog::Enabled()) << "the game's end stops the cues";
}

}  // namespace
