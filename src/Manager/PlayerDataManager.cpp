#include "Manager/PlayerDataManager.h"

#include "EncryptedPrefs.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

namespace Kelvra::Manager {

void PlayerDataManager::OnCreate() {
    Singleton::OnCreate();
    // A duplicate from a reloaded scene is already on its way out; only the one manager survives.
    if (Instance() == this) platform::DontDestroyOnLoad(gameObject());
}

void RegisterPrefsComponents(platform::ComponentRegistry& registry) {
    registry.Add<Model::Player>("Player");
    registry.Add<PlayerDataManager>("PlayerDataManager");
}

void RegisterPrefsDiagnostics() {
    platform::StateDump::Register("player", [] {
        PlayerDataManager* manager = platform::Engine::HasCurrent() ? PlayerDataManager::Instance() : nullptr;
        Model::Player* record = manager ? manager->player.Get() : nullptr;
        return record ? record->ToJson() : platform::Json(nullptr);
    });
    platform::StateDump::Register("prefs", [] {
        return platform::Device::IsInstalled() ? EncryptedPrefs::KnownEntries() : platform::Json(nullptr);
    });
}

}  // namespace Kelvra::Manager
