#include "UI/ButtonUpgradeSpeed.h"

#include <string>

#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "Util/Constants.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace Kelvra::UI {

using Util::Constants::KEY;

// The speed button raises the HP level: the speed level of the record is not used by the game.
std::int32_t ButtonUpgradeSpeed::Level(const Model::Player& player) const {
    return player.LevelHp();
}
void ButtonUpgradeSpeed::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelHp(level);
}
platform::ReactiveProperty<std::int32_t>& ButtonUpgradeSpeed::ObservableLevel(Model::Player& player) const {
    return player.ObservableLevelHp();
}
std::string_view ButtonUpgradeSpeed::LevelKey() const {
    return KEY::HP_LEVEL;
}

void ButtonUpgradeSpeed::OnCreate() {
    ButtonUpgrade::OnCreate();
    // Shown from the start, not only after the first purchase.
    if (Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance())
        if (const Model::Player* player = data->player.Get()) ShowCurrentPlayerHp(*player);
}

void ButtonUpgradeSpeed::AfterLevelup(Model::Player& player) {
    ShowCurrentPlayerHp(player);
}

void ButtonUpgradeSpeed::ShowCurrentPlayerHp(const Model::Player& player) {
    platform::GameObject* object = platform::Find("current_player_hp");
    if (auto* label = object ? object->GetComponent<platform::Text>() : nullptr)
        label->SetText(std::to_string(player.GetHpRate()));
}

}  // namespace Kelvra::UI
