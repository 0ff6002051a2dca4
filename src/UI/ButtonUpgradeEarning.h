/*
 * Declares the paid earning button, which supplies the stat accessors, log names and particle
 * name, while the buying itself stays in the base class.
 */
#pragma once

#include "UI/ButtonUpgrade.h"

namespace Kelvra::UI {

// Buys one earning level with money.
class ButtonUpgradeEarning : public ButtonUpgrade {
public:
    template <class B>
    static void Reflect(B& type) {
        // Passes this class as the owner type, so the inherited handles are registered as members
        // of it.
        ReflectUpgrade<ButtonUpgradeEarning>(type);
    }

protected:
    std::int32_t Level(const Model::Player& player) const override;
    void SetLevel(Model::Player& player, std::int32_t level) const override;
    platform::ReactiveProperty<std::int32_t>& ObservableLevel(Model::Player& player) const override;
    std::string_view LevelKey() const override;
    std::string_view ButtonName() const override { return "ButtonUpgradeEarning"; }
    std::string_view ParticleName() const override { return "particle_button_earnings"; }
};

}  // namespace Kelvra::UI
