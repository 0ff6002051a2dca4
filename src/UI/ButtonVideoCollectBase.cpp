#include "UI/ButtonVideoCollectBase.h"

#include "EncryptedPrefs.h"

namespace Kelvra::UI {

// One transaction covers whatever GetMoney saves, so payment and follow-up are stored together.
bool ButtonVideoCollectBase::Grant(std::string_view via) {
    const EncryptedPrefs::Transaction transaction;
    GetMoney();
    LogGrant(via);
    return true;
}

}  // namespace Kelvra::UI
