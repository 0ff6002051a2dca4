#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "diskrider/bot/Bot.h"
#include "platform/core/ScriptCommands.h"

class GameApp;

// Plays the game the way a restless player would, through the script commands: upgrades bought and
// refused, runs played by the bot at a random skill, results collected (or the scene reloaded where the
// dialog has no collect button), adverts made ready, failing or closing, pauses with the clock moved
// forward and back. Random but repeatable for a seed.
class Autoplay final : public platform::ScriptRun {
public:
    Autoplay(GameApp& app, std::uint64_t seed);

    // Gives the input for the next frame; an error text when a command was refused outright.
    std::string BeforeFrame();

    // What the last frames did, for the kill test's tally.
    enum Activity : std::uint8_t {
        Upgrade = 1,
        Collect = 2,
        Reload = 4,
        RunEnd = 8,
        Pause = 16,
        Clicked = 32
    };
    // Whether the input of this frame pressed a button (its action comes with the release) or asked
    // for a reload.
    bool ClickedThisFrame() const { return clicked_; }

    // What the player sees and does, for a fault report.
    std::string Describe();
    // The bot of the current (or last) run, for a fault report: its skill and seed, and the headless
    // command that plays the same stage with the same bot alone (without the soak's pauses and adverts).
    std::string DescribeBot(int levelCount) const;

    platform::Engine& engine() override;
    platform::Vec2 ToGameArea(platform::Vec2 scriptPoint) const override { return scriptPoint; }
    void Later(int frames, std::string name, std::vector<std::string> args) override;
    void Quit() override {}

private:
    struct Pending {
        int frame;
        std::string name;
        std::vector<std::string> args;
    };
    std::string Run(const std::string& name, std::vector<std::string> args = {});
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string OnTopDialog();
    std::string WhilePlaying();
    std::string OnResult();
    std::string DeviceMischief();
    std::string RunnerPlace();

    GameApp& app_;
    std::mt19937_64 random_;
    std::optional<bot::Bot> bot_;  // plays the run from its start tap until its result is on screen
    std::optional<bot::Bot::Settings> botSettings_;  // the settings of the last bot started
    std::vector<Pending> later_;
    int frame_ = 0;
    int busyUntil_ = 0;    // no new gesture before this frame
    int resultSeen_ = -1;  // the frame the result dialog was first seen
    bool pointerDown_ = false;
    bool paused_ = false;
    bool clicked_ = false;
};
