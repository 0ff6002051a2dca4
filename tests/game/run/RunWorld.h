#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../support/Need.h"  // relative: the benches include this header too
#include "AppUtil.h"
#include "Controller/PlayerController.h"
#include "EncryptedPrefs.h"
#include "Game/GameComponents.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "ProcessState.h"
#include "diskrider/Script.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneComponents.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiComponents.h"

namespace runtest {

// A script of tests/data/scripts, such as "stage_1_win".
inline std::string ScriptText(const std::string& name) {
    std::ifstream file(std::filesystem::path(DISKRIDER_TEST_DATA_DIR) / "scripts" / (name + ".txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The main scene of the real content in a fresh engine with physics and tweens, preferences in memory
// and the event log collected; each world starts as a new process of the game would, with its own
// process state.
class RunWorld {
public:
    explicit RunWorld(const std::vector<std::string>& prefs = {}, std::uint64_t seed = 1) {
        std::random_device random;
        dataDir_ = std::filesystem::temp_directory_path() / ("diskrider_world_" + std::to_string(random()));
        std::filesystem::create_directories(dataDir_);
        platform::DeviceOptions options;
        options.dataDir = dataDir_;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        options.inMemory = true;
        platform::InstallHeadlessDevice(options);
        prefError = ApplyPrefOverrides(prefs);

        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        platform::Resources::ClearCache();
        auto& registry = platform::ComponentRegistry::Instance();
        RegisterGameComponents(registry);

        platform::Random::Seed(seed);
        AppUtil::ResetFlags();
        Kelvra::Manager::MoneyManager::blockDestroyMoney = 0;
        platform::EventLog::SetSink(
            [this](const std::string& line) { events.push_back(platform::Json::parse(line)); });

        engine = std::make_unique<platform::Engine>();
        physics = std::make_unique<platform::PhysicsWorld>();
        tweens = std::make_unique<platform::TweenSystem>();
        engine->AddModule(*physics);
        engine->AddModule(*tweens);
        platform::EventLog::SetFrameSource([this] { return engine->FrameCount(); });
        platform::InstallSceneLoader(*engine);
        loaded = engine->LoadSceneNow("MainScene");
    }
    ~RunWorld() {
        platform::EventLog::SetSink(nullptr);
        platform::EventLog::SetFrameSource(nullptr);
        engine.reset();
        tweens.reset();
        physics.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Frame(1.0f / 60.0f);
    }
    // A press and a release at the centre of the screen, a few frames apart.
    void Tap() {
        input().PushDown({540, 960});
        Frames(4);
        input().PushUp({540, 960});
        Frames(1);
    }
    platform::Input& input() { return engine->input(); }
    // Plays a headless input script (its down, move and up lines) from the next frame on, the way the
    // headless driver does: a line of frame f acts just before frame f runs. Stops after maxFrames frames or
    // once `done` holds; returns the frames run.
    int PlayScript(const std::string& text, int maxFrames, const std::function<bool()>& done) {
        const ScriptParseResult script = ParseScript(text);
        if (!script.error.empty()) throw std::runtime_error(script.error);
        std::size_t next = 0;
        int frames = 0;
        while (frames < maxFrames && !done()) {
            const auto frame = static_cast<int>(engine->FrameCount()) + 1;
            for (; next < script.commands.size() && script.commands[next].frame <= frame; ++next) {
                const ScriptCommand& command = script.commands[next];
                const auto number = [&](std::size_t i) { return std::stof(command.args.at(i)); };
                if (command.name == "down") input().PushDown({number(0), number(1)});
                if (command.name == "move") input().PushMove({number(0), number(1)});
                if (command.name == "up") input().PushUp(input().Position());
            }
            Frames(1);
            ++frames;
        }
        return frames;
    }

    // Never null: a scene without a runner fails the test that asks for it.
    Kelvra::Controller::PlayerController* Runner() {
        return &Need(engine->FindObjectOfType<Kelvra::Controller::PlayerController>(), "the runner");
    }
    Kelvra::Model::Player& Player() {
        return Need(Kelvra::Manager::PlayerDataManager::Instance(), "the player data manager").Player();
    }
    Kelvra::Manager::DialogManager& Dialogs() {
        return Need(Kelvra::Manager::DialogManager::Instance(), "the dialog manager");
    }
    // The object at that path, or a failure of the test that names it.
    platform::GameObject& ObjectAt(const std::string& path) {
        return Need(engine->Find(path), "object '" + path + "'");
    }
    bool Logged(const std::string& event) const { return Index(event) >= 0; }
    // Position of the first line of that event (and field values, when given) in the log; -1 when absent.
    int Index(const std::string& event, const platform::Json& fields = platform::Json::object()) const {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].value("event", "") != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && events[i].value(it.key(), platform::Json()) == it.value();
            if (match) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<platform::Json> events;
    std::string prefError;
    bool loaded = false;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::PhysicsWorld> physics;
    std::unique_ptr<platform::TweenSystem> tweens;

private:
    // Set aside before the constructor makes this world's state, given back after the destructor ends it.
    ProcessState outside_;
    std::filesystem::path dataDir_;
};

}  // namespace runtest
