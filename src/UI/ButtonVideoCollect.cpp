#include "UI/ButtonVideoCollect.h"

#include "EncryptedPrefs.h"
#include "Manager/AdManager.h"
#include "Manager/MoneyManager.h"
#include "Util/Constants.h"

namespace Kelvra::UI {

using Manager::MoneyManager;
using Util::Constants::KEY;

std::int64_t ButtonVideoCollect::TakeAmount() const {
    return Multiplied(MoneyManager::blockDestroyMoney, MULTIPLIER);
}

void ButtonVideoCollect::OnClick() {
    if (Manager::AdManager::IsAdvertShowing()) return;
    // The flags, the tapped button and (without an advert) the money are one save.
    const EncryptedPrefs::Transaction transaction;
    EndFirstPlay();
    if (!ShowRewardedAdvert()) Grant("direct");
}

void ButtonVideoCollect::GetMoney() {
    PayOut();
    MoneyManager::blockDestroyMoney = 0;
    MoneyManager::ForgetUnpaidEarnings();
    CloseResultAndStartNextRun();
}

}  // namespace Kelvra::UI
