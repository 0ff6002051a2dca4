/*
 * Registers the named sections of the state dump, each a callable that reads live game state and
 * returns it as JSON. The values are read when a callable runs, not at registration, so
 * registering needs no scene, engine or device. Sections that lean on one of those test for it
 * first and answer null, or an empty container for the dialogs, when it is absent. The player
 * sections share one lookup of the player record.
 */
#include "GameState.h"

#include "AppUtil.h"
#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/ui/InterfaceState.h"

namespace {

using platform::Json;

// Null in three cases: no engine is current, no manager exists, or the manager's player handle
// holds nothing. The engine is tested first, so Instance() is not asked without one.
Kelvra::Model::Player* Record() {
    auto* manager = platform::Engine::HasCurrent() ? Kelvra::Manager::PlayerDataManager::Instance() : nullptr;
    return manager ? manager->player.Get() : nullptr;
}

// A counter of the player record, or null when the scene holds none.
Json RecordValue(std::int32_t (Kelvra::Model::Player::*counter)() const) {
    // A count of zero comes out as 0, so null in the dump means there is no record, not a fresh
    // one.
    const Kelvra::Model::Player* player = Record();
    return player ? Json((player->*counter)()) : Json(nullptr);
}

}  // namespace

void RegisterGameStateSections() {
    platform::StateDump::Register("player", [] {
        Kelvra::Model::Player* record = Record();
        return record ? record->ToJson() : Json(nullptr);
    });
    platform::StateDump::Register("prefs", [] {
        return platform::Device::IsInstalled() ? EncryptedPrefs::KnownEntries() : Json(nullptr);
    });
    platform::StateDump::Register("flags", [] {
        // The casts hand JSON plain booleans, whatever type the flags are declared with.
        return Json{{"IS_PLAYING", static_cast<bool>(AppUtil::IS_PLAYING)},
                    {"IS_GOALED", static_cast<bool>(AppUtil::IS_GOALED)},
                    {"IS_GAMEOVER", static_cast<bool>(AppUtil::IS_GAMEOVER)},
                    {"IS_PLAYER_WON", static_cast<bool>(AppUtil::IS_PLAYER_WON)}};
    });
    platform::StateDump::Register("dialogs", [] {
        Json open = Json::array();
        auto* dialogs = platform::Engine::HasCurrent() ? Kelvra::Manager::DialogManager::Instance() : nullptr;
        // Without a manager the section is an empty array, just as when no dialog is open.
        if (dialogs)
            for (auto id : dialogs->OpenDialogIds()) open.push_back(std::string(Kelvra::Dialogs::DialogName(id)));
        return open;
    });
    platform::StateDump::Register("interface", [] {
        Json open = Json::object();
        auto* dialogs = platform::Engine::HasCurrent() ? Kelvra::Manager::DialogManager::Instance() : nullptr;
        // A dialog for which GetDialog gives null is left out here, though "dialogs" still lists
        // its name. Entries are keyed by object name, so of two open dialogs with one name only
        // the later remains.
        if (dialogs)
            for (auto id : dialogs->OpenDialogIds())
                if (platform::GameObject* dialog = dialogs->GetDialog(id))
                    open[dialog->Name()] = platform::DescribeInterface(*dialog);
        return open;
    });
    // This may be the first use of Localize, in which case it loads the table and settles the
    // language.
    platform::StateDump::Register("language", [] { return Json(Localize::Instance().Language()); });
    platform::StateDump::Register("camera", [] {
        const platform::Camera* camera = platform::Camera::Main();
        if (!camera) return Json(nullptr);
        const platform::Vec3 position = camera->transform().Position();
        return Json{{"fieldOfView", camera->FieldOfView()},
                    {"position", {position.x, position.y, position.z}}};
    });
    platform::StateDump::Register("engine", [] {
        // Only the frame rate needs a current engine; the two log values are reported without one.
        return Json{
            {"targetFrameRate",
             platform::Engine::HasCurrent() ? Json(platform::Time::TargetFrameRate()) : Json(nullptr)},
            {"logRequested", platform::Log::Requested()},
            {"logEnabled", platform::Log::Enabled()}};
    });
    platform::StateDump::Register("level_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::LevelCount); });
    platform::StateDump::Register("play_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::PlayCount); });
    platform::StateDump::Register("block_destroy_money",
                                  [] { return Json(Kelvra::Manager::MoneyManager::blockDestroyMoney); });
}
