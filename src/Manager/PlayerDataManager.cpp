#include "Manager/PlayerDataManager.h"

namespace Kelvra::Manager {

void PlayerDataManager::OnCreate() {
    Singleton::OnCreate();
    // A duplicate from a reloaded scene is already on its way out; only the one manager survives.
    if (Instance() == this) platform::DontDestroyOnLoad(gameObject());
}

}  // namespace Kelvra::Manager
