#pragma once

#include <cstdint>
#include <string_view>

#include "UI/ButtonBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace Kelvra::Model {
class Player;
}

namespace Kelvra::UI {

// What the three video upgrade buttons share: a free level of their stat for watching a rewarded
// advert (at once when no advert is ready), after which the paid button of the slot takes its place.
class ButtonUpgradeVideo : public ButtonBase {
public:
    static constexpr std::int32_t LAST_BUYABLE_LEVEL = 998;
    static constexpr std::int64_t VIBRATION_MILLISECONDS = 25;

    void OnCreate() override;

    // The grant: one level, no money; then the paid button replaces this one.
    void Levelup();
    void VideoLevelUp() { Levelup(); }
    // Runs the grant and says so in the event log; false when the level was already the last.
    bool Grant(std::string_view via);

    // The class name stored in "TAPPED_VIDEO_BUTTON".
    virtual std::string_view ButtonName() const = 0;

protected:
    virtual std::int32_t Level(const Model::Player& player) const = 0;
    virtual void SetLevel(Model::Player& player, std::int32_t level) const = 0;
    // The paid button of the same slot and the particle object it plays.
    virtual platform::GameObject* PairedButton() const = 0;
    virtual std::string_view ParticleName() const = 0;
    virtual void AfterLevelup(Model::Player&) {}

private:
    void OnClick();
};

// A free power level.
class ButtonUpgradeVideoPower : public ButtonUpgradeVideo {
public:
    platform::Handle<platform::GameObject> buttonUpgradePower;

    template <class B>
    static void Reflect(B& type) {
        type.Field("buttonUpgradePower", &ButtonUpgradeVideoPower::buttonUpgradePower);
    }
    std::string_view ButtonName() const override { return "ButtonUpgradeVideoPower"; }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::GameObject* PairedButton() const override { return buttonUpgradePower.Get(); }
    std::string_view ParticleName() const override { return "particle_button_power"; }
};

// A free HP level (the speed slot raises HP), shown on "current_player_hp".
class ButtonUpgradeVideoSpeed : public ButtonUpgradeVideo {
public:
    platform::Handle<platform::GameObject> buttonUpgradeSpeed;

    template <class B>
    static void Reflect(B& type) {
        type.Field("buttonUpgradeSpeed", &ButtonUpgradeVideoSpeed::buttonUpgradeSpeed);
    }
    std::string_view ButtonName() const override { return "ButtonUpgradeVideoSpeed"; }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::GameObject* PairedButton() const override { return buttonUpgradeSpeed.Get(); }
    std::string_view ParticleName() const override { return "particle_button_speed"; }
    void AfterLevelup(Model::Player& player) override;
};

// A free earning level.
class ButtonUpgradeVideoEarning : public ButtonUpgradeVideo {
public:
    platform::Handle<platform::GameObject> buttonUpgradeEarning;

    template <class B>
    static void Reflect(B& type) {
        type.Field("buttonUpgradeEarning", &ButtonUpgradeVideoEarning::buttonUpgradeEarning);
    }
    std::string_view ButtonName() const override { return "ButtonUpgradeVideoEarning"; }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::GameObject* PairedButton() const override { return buttonUpgradeEarning.Get(); }
    std::string_view ParticleName() const override { return "particle_button_earnings"; }
};

}  // namespace Kelvra::UI
