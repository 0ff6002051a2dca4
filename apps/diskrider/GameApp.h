#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AppOptions.h"
#include "platform/core/Engine.h"

namespace platform {
class PhysicsWorld;
class RewardedAdverts;
class Speaker;
class Vibrator;
}  // namespace platform

// What a front end can put into the game it drives.
struct FrontEndHooks {
    // The windowed front end's own rewarded advert; empty: the scripted one.
    std::function<std::unique_ptr<platform::RewardedAdverts>()> makeAdverts;
    // The window's vibration motor; empty: the device has none.
    std::function<std::unique_ptr<platform::Vibrator>()> makeVibrator;
    // The window's mixer; empty: nothing is heard.
    std::function<std::unique_ptr<platform::Speaker>()> makeSpeaker;
};

// The game assembled: the engine with its modules, every component type, the device services and
// the first scene. The window and the headless driver both drive one of these.
class GameApp {
public:
    explicit GameApp(const AppOptions& options, FrontEndHooks hooks = {});
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Writes the --pref entries, starts the sounds and loads the first scene; false (with StartupError)
    // when it cannot.
    bool Start();
    const std::string& StartupError() const { return startupError_; }
    // The sentence that says another copy of the game uses the data folder; empty when this one has it.
    // A front end that finds it set says it and quits (exit code 2) before anything else runs.
    const std::string& FolderInUse() const;
    // One frame, then the device events that arrived during it; the frame's saves reach the disk
    // together at its end.
    void Frame(float deltaTime);
    bool Quit() const;

    platform::Engine& engine() { return *engine_; }
    platform::PhysicsWorld& physics();
    const AppOptions& options() const { return options_; }

private:
    struct Modules;
    AppOptions options_;
    std::string startupError_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<Modules> modules_;
};
