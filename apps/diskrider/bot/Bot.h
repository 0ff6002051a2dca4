#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ScriptCommands.h"

namespace platform {
class Engine;
}

namespace bot {

// A player that never tires. Before each frame it reads the game's state and gives input only through
// the primary pointer, with the script's own commands: a tap to start, then a held press dragged up and
// down to tilt the arms. Skill 1 plays the best line at once; lower skills react later and aim worse.
// After the run it leaves (headless) or collects and plays again (the window's attract mode).
class Bot final : public platform::ScriptRun {
public:
    struct Settings {
        float skill = 1.0f;
        std::uint64_t seed = 1;
        // Headless: quit once the run's result is on screen; the window plays on.
        bool quitAfterRun = true;
    };

    // The slowest reaction (at skill 0) and the largest aim error's spread, in degrees.
    static constexpr float kSlowestReactionSeconds = 0.45f;
    static constexpr float kWorstAimDegrees = 18.0f;
    // Where the bot taps and holds, on the 1080 x 1920 script screen: the open middle of the play area.
    static constexpr platform::Vec2 kHoldPoint{540, 960};

    Bot(platform::Engine& engine, Settings settings);

    // Gives this frame's input; `scale` takes script points to game-area pixels. An error text when a
    // pointer command fails, empty when fine.
    std::string BeforeFrame(int frame, platform::Vec2 scale);
    bool QuitRequested() const { return quit_; }

    platform::Engine& engine() override { return engine_; }
    platform::Vec2 ToGameArea(platform::Vec2 scriptPoint) const override { return scriptPoint * scale_; }
    void Later(int frames, std::string name, std::vector<std::string> args) override;
    void Quit() override { quit_ = true; }

private:
    enum class Phase { Ready, Running, Ended };

    std::string Pointer(const std::string& kind, platform::Vec2 point);
    std::string Release();
    std::string PlayRun(float measuredAngle, std::optional<float> plannedAngle);
    std::string AfterRun();
    // The tilt aimed at for a plan: off by an error drawn anew whenever the plan changes.
    float Aimed(float plan);

    platform::Engine& engine_;
    Settings settings_;
    std::mt19937_64 random_;
    platform::Vec2 scale_{1, 1};
    int frame_ = 0;
    bool quit_ = false;

    bool held_ = false;
    bool releaseNextFrame_ = false;
    platform::Vec2 pointer_{kHoldPoint};
    // The press that aims: where it went down and the tilt the arms had then.
    float holdOriginY_ = 0;
    float holdStartAngle_ = 0;
    float commandedAngle_ = -1;

    int readyFrames_ = 0;
    int endedFrames_ = 0;
    bool collectPressed_ = false;
    std::deque<std::optional<float>> plans_;  // the plans of the last frames, newest last
    float lastPlan_ = -1;
    float aimError_ = 0;
    std::vector<std::pair<int, std::string>> later_;
};

}  // namespace bot
