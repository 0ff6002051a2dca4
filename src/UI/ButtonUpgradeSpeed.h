#pragma once

#include "UI/ButtonUpgrade.h"

namespace Kelvra::UI {

// Buys one speed (the runner's HP) level with money.
class ButtonUpgradeSpeed : public ButtonUpgrade {
public:
    template <class B>
    static void Reflect(B& type) {
        ReflectUpgrade<ButtonUpgradeSpeed>(type);
    }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::ReactiveProperty<std::int32_t>& ObservableLevel(Model::Player& player) const override;
    std::string_view LevelKey() const override;
    std::string_view ButtonName() const override { return "ButtonUpgradeSpeed"; }
    std::string_view ParticleName() const override { return "particle_button_speed"; }
    // Shows the new HP on "current_player_hp".
    void AfterLevelup(Model::Player& player) override;

public:
    void OnCreate() override;
    // The HP of the current level, in plain digits, on the label of the scene object "current_player_hp".
    static void ShowCurrentPlayerHp(const Model::Player& player);
};

}  // namespace Kelvra::UI
