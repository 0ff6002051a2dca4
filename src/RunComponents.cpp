/*
 * Makes the run's component types known to the registry by name and adds sections to the state
 * dump. The sections are callbacks that look up the managers when they are called, so they report
 * the values of that moment and not those at registration. A missing manager is no failure: the
 * dialog list is then empty and the record counters are null.
 */
#include "RunComponents.h"

#include "AppUtil.h"
#include "Controller/CameraController.h"
#include "Controller/PlayerController.h"
#include "Manager/DialogManager.h"
#include "Manager/FloorManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Manager/TimeManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Diagnostics.h"

namespace {

// A counter of the player record, or null when the scene holds none.
platform::Json RecordValue(std::int32_t (Kelvra::Model::Player::*counter)() const) {
    // The manager and the player handle it holds can each be null, so both are checked. Taking the
    // getter as a member pointer lets level_count and play_count share this lookup.
    auto* data = Kelvra::Manager::PlayerDataManager::Instance();
    const Kelvra::Model::Player* player = data ? data->player.Get() : nullptr;
    return player ? platform::Json((player->*counter)()) : platform::Json(nullptr);
}

}  // namespace

// Each name is the bare class name without its namespace, so two types of the same name in
// different namespaces would collide.
void RegisterRunComponents(platform::ComponentRegistry& registry) {
    registry.Add<Kelvra::Manager::DialogManager>("DialogManager");
    registry.Add<Kelvra::Manager::FloorManager>("FloorManager");
    registry.Add<Kelvra::Manager::MoneyManager>("MoneyManager");
    registry.Add<Kelvra::Manager::TimeManager>("TimeManager");
    registry.Add<Kelvra::Controller::CameraController>("CameraController");
    registry.Add<Kelvra::Controller::PlayerController>("PlayerController");
}

void RegisterRunDiagnostics() {
    using platform::Json;
    platform::StateDump::Register("flags", [] {
        // The casts hand Json plain booleans, whatever type the flags are declared with.
        return Json{{"IS_PLAYING", static_cast<bool>(AppUtil::IS_PLAYING)},
                    {"IS_GOALED", static_cast<bool>(AppUtil::IS_GOALED)},
                    {"IS_GAMEOVER", static_cast<bool>(AppUtil::IS_GAMEOVER)},
                    {"IS_PLAYER_WON", static_cast<bool>(AppUtil::IS_PLAYER_WON)}};
    });
    platform::StateDump::Register("dialogs", [] {
        // Starting from an array makes the section an empty list when no dialog is open or the
        // manager is absent.
        Json open = Json::array();
        if (auto* dialogs = Kelvra::Manager::DialogManager::Instance())
            for (auto id : dialogs->OpenDialogIds())
                open.push_back(std::string(Kelvra::Dialogs::DialogName(id)));
        return open;
    });
    platform::StateDump::Register("level_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::LevelCount); });
    platform::StateDump::Register("play_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::PlayCount); });
    // A static member, so this section needs no manager instance and has no null case.
    platform::StateDump::Register("block_destroy_money",
                                  [] { return Json(Kelvra::Manager::MoneyManager::blockDestroyMoney); });
}
