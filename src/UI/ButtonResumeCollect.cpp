#include "UI/ButtonResumeCollect.h"

#include "EncryptedPrefs.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"

namespace Kelvra::UI {

using Manager::MoneyManager;

std::int64_t ButtonResumeCollect::TakeAmount() const {
    return MoneyManager::offlineRewardMoney;
}

void ButtonResumeCollect::OnClick() {
    // The tap guard and the money are one save.
    const EncryptedPrefs::Transaction transaction;
    // The touch that pressed this button must not also start the run once the top dialog is current.
    SetTapGuard();
    PayOut();
    MoneyManager::offlineRewardMoney = 0;
    if (Manager::DialogManager* dialogs = Manager::DialogManager::Instance())
        dialogs->Hide(Dialogs::DialogId::ResumeDialog);
}

}  // namespace Kelvra::UI
