#pragma once

#include "UI/ButtonUpgrade.h"

namespace Kelvra::UI {

// Buys one power level with money.
class ButtonUpgradePower : public ButtonUpgrade {
public:
    template <class B>
    static void Reflect(B& type) {
        ReflectUpgrade<ButtonUpgradePower>(type);
    }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::ReactiveProperty<std::int32_t>& ObservableLevel(Model::Player& player) const override;
    std::string_view LevelKey() const override;
    std::string_view ButtonName() const override { return "ButtonUpgradePower"; }
    std::string_view ParticleName() const override { return "particle_button_power"; }
    // The first paid power upgrade after the first play shows the shooting hint.
    void AfterLevelup(Model::Player& player) override;
};

}  // namespace Kelvra::UI
