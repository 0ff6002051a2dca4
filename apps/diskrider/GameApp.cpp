#include "GameApp.h"

#include "EncryptedPrefs.h"
#include "Game/GameCommands.h"
#include "Game/GameComponents.h"
#include "Game/GameSounds.h"
#include "Game/GameState.h"
#include "Game/StoreNotice.h"
#include "Manager/MoneyManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"

namespace {
constexpr std::uint64_t kRetryFrames = 60;
}  // namespace

// The engine modules: physics steps (frame step 3), interface events (5), tweens (8).
struct GameApp::Modules {
    explicit Modules(platform::Engine& engine) : events(engine) {
        engine.AddModule(physics);
        engine.AddModule(events);
        engine.AddModule(tweens);
    }
    platform::PhysicsWorld physics;
    platform::EventSystem events;
    platform::TweenSystem tweens;
};

GameApp::GameApp(const AppOptions& options, FrontEndHooks hooks) : options_(options) {
    platform::Log::SetEnabled(true);
    // Only ever switched on here: a test program that keeps lines on keeps them on through every app it runs.
    if (options.verbose) platform::Log::KeepOn(true);
    platform::Application::SetHeadless(options.headless);
    platform::Application::SetSplashFinished(options.headless);
    platform::Application::ClearQuit();
    platform::Random::Seed(options.seed);
    platform::Resources::SetRoot(options.assets);

    platform::DeviceOptions device;
    device.dataDir = options.dataDir;
    device.assetRoot = options.assets;
    device.language = options.language;
    device.makeSpeaker = std::move(hooks.makeSpeaker);
    // The player's save is touched only by play: runs for tests, bots and pictures keep their
    // progress in memory unless they are given a data folder of their own.
    device.inMemory = options.dataDir.empty() && (options.headless || !options.screenshot.empty());
    device.canVibrate = !options.noVibrationSupport;
    device.clockStart = options.clockStart;
    if (options.headless) {
        platform::InstallHeadlessDevice(device);
    } else {
        device.makeAdverts = std::move(hooks.makeAdverts);
        device.makeVibrator = std::move(hooks.makeVibrator);
        platform::InstallDesktopDevice(device);
    }

    StoreNotice::Reset();

    engine_ = std::make_unique<platform::Engine>();
    modules_ = std::make_unique<Modules>(*engine_);
    auto& registry = platform::ComponentRegistry::Instance();
    RegisterGameComponents(registry);
    RegisterGameStateSections();
    RegisterGameScriptCommands();
    platform::InstallSceneLoader(*engine_);
}

GameApp::~GameApp() {
    // Leaving on the result dialog keeps the run's earnings for the next start.
    if (engine_) Kelvra::Manager::MoneyManager::KeepUnpaidEarnings();
    StopGameSounds();
    // The scene goes first, while the modules it talks to still exist.
    engine_.reset();
    modules_.reset();
    platform::UninstallDevice();
}

const std::string& GameApp::FolderInUse() const {
    return platform::Device::FolderInUse();
}

bool GameApp::Start() {
    if (!FolderInUse().empty()) {
        startupError_ = FolderInUse();
        return false;
    }
    platform::PreferenceStore& store = platform::Device::Prefs();
    if (!options_.prefs.empty()) {
        {
            platform::PreferenceStore::Batch batch(store);
            startupError_ = ApplyPrefOverrides(options_.prefs);
            if (!startupError_.empty()) return false;
        }
        // Said only once the change is on disk: a save that failed keeps it for this session alone.
        std::string assignments;
        for (const auto& assignment : options_.prefs) assignments += " " + assignment;
        if (!store.File().empty() && !store.KeepsChangesInMemory() && store.Save())
            platform::Log::Warn("--pref changed the saved progress in {}:{}", store.File().string(), assignments);
        else if (!store.File().empty())
            platform::Log::Warn("--pref changed this session only; the saved progress in {} is not changed "
                                "(yet):{}",
                                store.File().string(), assignments);
    }
    // Everything else written while starting goes to disk in one transaction.
    platform::PreferenceStore::Batch batch(store);
    StartGameSounds();
    if (!engine_->LoadSceneNow(options_.scene)) {
        startupError_ = "the scene '" + options_.scene + "' cannot be loaded";
        return false;
    }
    return true;
}

void GameApp::Frame(float deltaTime) {
    platform::PreferenceStore& store = platform::Device::Prefs();
    {
        // One transaction for every save of the frame: a scene start writes a dozen entries.
        platform::PreferenceStore::Batch batch(store);
        engine_->Frame(deltaTime);
        platform::PumpDeviceEvents();
    }
    // Changes a failed save kept are tried again about once a second, even when nothing new is saved.
    const std::uint64_t frame = static_cast<std::uint64_t>(engine_->FrameCount());
    if (store.Failing() && frame % kRetryFrames == 0) store.Save();
    StoreNotice::Update(frame);
}

platform::PhysicsWorld& GameApp::physics() { return modules_->physics; }

bool GameApp::Quit() const { return platform::Application::QuitRequested(); }
