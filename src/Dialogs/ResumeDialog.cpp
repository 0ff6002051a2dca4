/*
 * Fills the reward label once, on creation, by putting the offline reward into a localized
 * sentence; without a live label nothing happens.
 */
#include "Dialogs/ResumeDialog.h"

#include "Localize.h"
#include "Manager/MoneyManager.h"
#include "UI/RewardText.h"

namespace Kelvra::Dialogs {

void ResumeDialog::OnCreate() {
    if (platform::Text* label = gotRewards.Get())
        label->SetText(UI::RewardText::Replace(Localize::Instance().Get("earned-rewards-offline"),
                                               Manager::MoneyManager::offlineRewardMoney));
}

}  // namespace Kelvra::Dialogs
