#pragma once

#include <memory>

#include "AppOptions.h"
#include "platform/core/Engine.h"

// The game assembled: the engine with its modules, every component type, the device services and
// the first scene. The window and the headless driver both drive one of these.
class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Loads the first scene; false when it cannot be loaded.
    bool Start();
    void Frame(float deltaTime);
    bool Quit() const;

    platform::Engine& engine() { return *engine_; }
    const AppOptions& options() const { return options_; }

private:
    struct Modules;
    AppOptions options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<Modules> modules_;
};
