/*
 * Pays the multiplied offline reward and closes the resume dialog. A press first sets the tap
 * guard, then tries an advert, and grants directly only if none was shown; GetMoney does the
 * paying.
 */
#include "UI/ButtonVideResumeCollect.h"

#include "EncryptedPrefs.h"
#include "Manager/AdManager.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Util/Constants.h"

namespace Kelvra::UI {

using Manager::MoneyManager;
using Util::Constants::KEY;

std::int64_t ButtonVideResumeCollect::TakeAmount() const {
    return Multiplied(MoneyManager::offlineRewardMoney, MULTIPLIER);
}

void ButtonVideResumeCollect::OnClick() {
    if (Manager::AdManager::IsAdvertShowing()) return;
    // The tap guard, the tapped button and (without an advert) the money are one save.
    const EncryptedPrefs::Transaction transaction;
    SetTapGuard();
    if (!ShowRewardedAdvert()) Grant("direct");
}

void ButtonVideResumeCollect::GetMoney() {
    PayOut();
    // Cleared only after PayOut, since TakeAmount reads this value; a repeated call then has
    // nothing left to multiply.
    MoneyManager::offlineRewardMoney = 0;
    if (Manager::DialogManager* dialogs = Manager::DialogManager::Instance())
        dialogs->Hide(Dialogs::DialogId::ResumeDialog);
}

}  // namespace Kelvra::UI
