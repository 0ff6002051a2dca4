#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device/RewardedAdverts.h"
#include "platform/ui/Rect.h"

namespace platform::render {
class Painter;
}

// The rewarded advert of the desktop window: it "loads" in about a second and, when shown, covers the
// window with a five-second countdown and a close button. Events follow a real SDK: displayed when it
// opens, received reward when the countdown completes, hidden when it is closed; closing early gives
// no reward.
class DesktopRewardedAdverts final : public platform::RewardedAdverts {
public:
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kCountdownSeconds = 5.0;
    static constexpr int kNotReadyError = -1;

    // now: seconds on a real-time clock.
    explicit DesktopRewardedAdverts(std::function<double()> now);

    void Initialise(const std::string& sdkKey, std::function<void()> onInitialised) override;
    void Load(const std::string& unitId) override;
    bool IsReady(const std::string& unitId) const override;
    void Show(const std::string& unitId) override;

    // Between frames: finishes a load whose second is up and completes the countdown.
    void Update();
    bool IsShowing() const { return showing_; }
    double SecondsLeft() const;
    void Close();

    // While showing, every press belongs to the advert; a click on the close button closes it.
    // Positions are pixels of the game area, origin bottom-left. Returns true when the advert took it.
    bool PointerDown(platform::Vec2 position, platform::Vec2 areaSize);
    bool PointerUp(platform::Vec2 position, platform::Vec2 areaSize);
    void Draw(platform::render::Painter& painter) const;
    // The texts the advert shows now, in the player's language: its title, the countdown or the reward
    // granted, and what closing does.
    struct ShownTexts {
        std::string title, middle, hint;
    };
    ShownTexts Texts() const;

    static platform::Rect CloseButtonRect(platform::Vec2 areaSize);

private:
    std::function<double()> now_;
    std::string unitId_;
    bool loading_ = false;
    double loadStarted_ = 0;
    bool ready_ = false;
    bool showing_ = false;
    double shownAt_ = 0;
    bool rewarded_ = false;
    bool pressOnClose_ = false;
};

// The factory the device installation takes (DeviceOptions::makeAdverts) in windowed runs.
std::unique_ptr<platform::RewardedAdverts> MakeDesktopRewardedAdverts();
