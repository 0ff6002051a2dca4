/*
 * Ties the paid upgrade button to the player's earning level: the base class works out the
 * purchase and reaches the stat through these overrides, which read, write and observe the same
 * level.
 */
#include "UI/ButtonUpgradeEarning.h"

#include "Model/Player.h"
#include "Util/Constants.h"

namespace Kelvra::UI {

using Util::Constants::KEY;

std::int32_t ButtonUpgradeEarning::Level(const Model::Player& player) const {
    return player.LevelEarning();
}
void ButtonUpgradeEarning::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelEarning(level);
}
platform::ReactiveProperty<std::int32_t>& ButtonUpgradeEarning::ObservableLevel(Model::Player& player) const {
    return player.ObservableLevelEarning();
}
std::string_view ButtonUpgradeEarning::LevelKey() const {
    return KEY::EARNING_LEVEL;
}

}  // namespace Kelvra::UI
