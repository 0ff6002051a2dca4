#include "UI/ButtonUpgradePower.h"

#include "EncryptedPrefs.h"
#include "Manager/TutorialManager.h"
#include "Model/Player.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"

namespace Kelvra::UI {

using Util::Constants::KEY;

std::int32_t ButtonUpgradePower::Level(const Model::Player& player) const {
    return player.LevelPower();
}
void ButtonUpgradePower::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelPower(level);
}
platform::ReactiveProperty<std::int32_t>& ButtonUpgradePower::ObservableLevel(Model::Player& player) const {
    return player.ObservableLevelPower();
}
std::string_view ButtonUpgradePower::LevelKey() const {
    return KEY::POWER_LEVEL;
}

void ButtonUpgradePower::AfterLevelup(Model::Player&) {
    if (Manager::TutorialManager::IsFirstPlay() || !Manager::TutorialManager::IsFirstLevelupPower()) return;
    // A hint object missing from the dialog only skips its part; the flag is cleared either way, or
    // the offline reward, which waits for it, would never come on this install.
    platform::GameObject* canvas = platform::Find("TopDialog(Clone)/Canvas");
    platform::GameObject* slideHint = canvas ? canvas->FindChild("text_slide_down_to_shoot") : nullptr;
    platform::GameObject* arrow = canvas ? canvas->FindChild("power/tutorial_arrow") : nullptr;
    if (slideHint) slideHint->SetActive(true);
    if (arrow) arrow->SetActive(false);
    EncryptedPrefs::SaveBool(KEY::IS_FIRST_LEVELUP_POWER, false);
    platform::EventLog::Emit("tutorial_hint", [&] {
        return platform::Json{{"slide_hint_shown", slideHint != nullptr}, {"arrow_hidden", arrow != nullptr}};
    });
}

}  // namespace Kelvra::UI
