#include "UI/ButtonCollect.h"

#include "Manager/MoneyManager.h"

namespace Kelvra::UI {

using Manager::MoneyManager;

std::int64_t ButtonCollect::TakeAmount() const {
    return MoneyManager::blockDestroyMoney;
}

void ButtonCollect::OnClick() {
    EndFirstPlay();
    PayOut();
    MoneyManager::blockDestroyMoney = 0;
    CloseResultAndStartNextRun();
}

}  // namespace Kelvra::UI
