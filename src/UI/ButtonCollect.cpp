#include "UI/ButtonCollect.h"

#include "EncryptedPrefs.h"
#include "Manager/MoneyManager.h"

namespace Kelvra::UI {

using Manager::MoneyManager;

std::int64_t ButtonCollect::TakeAmount() const {
    return MoneyManager::blockDestroyMoney;
}

void ButtonCollect::OnClick() {
    // The first-play flags and the money are one save.
    const EncryptedPrefs::Transaction transaction;
    EndFirstPlay();
    PayOut();
    MoneyManager::blockDestroyMoney = 0;
    MoneyManager::ForgetUnpaidEarnings();
    CloseResultAndStartNextRun();
}

}  // namespace Kelvra::UI
