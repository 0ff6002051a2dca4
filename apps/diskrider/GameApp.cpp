#include "GameApp.h"

#include "GameComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

// The engine modules, in the order they take their turns within a frame.
struct GameApp::Modules {};

GameApp::GameApp(const AppOptions& options) : options_(options) {
    platform::Application::SetHeadless(options.headless);
    if (options.headless) platform::Application::SetSplashFinished(true);
    platform::Application::ClearQuit();
    platform::Random::Seed(options.seed);
    platform::Resources::SetRoot(options.assets);

    engine_ = std::make_unique<platform::Engine>();
    modules_ = std::make_unique<Modules>();

    auto& registry = platform::ComponentRegistry::Instance();
    if (registry.Empty()) RegisterAllComponents(registry);
    platform::InstallSceneLoader(*engine_);
}

GameApp::~GameApp() {
    engine_.reset();
    modules_.reset();
}

bool GameApp::Start() { return engine_->LoadSceneNow(options_.scene); }

void GameApp::Frame(float deltaTime) { engine_->Frame(deltaTime); }

bool GameApp::Quit() const { return platform::Application::QuitRequested(); }
