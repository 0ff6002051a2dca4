#include "GameState.h"

#include "AppUtil.h"
#include "Controller/BlockController.h"
#include "Controller/BridgeBlockController.h"
#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/BlockManager.h"
#include "Manager/BlockRowManager.h"
#include "Manager/FloorManager.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/InterfaceState.h"

namespace {

using platform::Json;

Kelvra::Model::Player* Record() {
    auto* manager = platform::Engine::HasCurrent() ? Kelvra::Manager::PlayerDataManager::Instance() : nullptr;
    return manager ? manager->player.Get() : nullptr;
}

// A counter of the player record, or null when the scene holds none.
Json RecordValue(std::int32_t (Kelvra::Model::Player::*counter)() const) {
    const Kelvra::Model::Player* player = Record();
    return player ? Json((player->*counter)()) : Json(nullptr);
}

// One block of the scene: its hit points, collider, stack height and what of it still shows.
Json BlockEntry(const Kelvra::Manager::BlockManager& block) {
    using Kelvra::Controller::BlockController;
    using Kelvra::Controller::BridgeBlockController;
    const auto* collider = block.GetComponent<platform::BoxCollider>();
    const platform::GameObject* stack = block.StackingBlocks.Get();
    const platform::GameObject* splat = block.splat.Get();
    Json entry{{"object", block.gameObject().Name()},
               {"kind", "plain"},
               {"hp", block.BlockHp()},
               {"collider", !collider ? "none" : collider->IsTrigger() ? "trigger" : "solid"},
               {"stack_y", stack ? Json(stack->transform().LocalPosition().y) : Json(nullptr)},
               {"cubes_active", nullptr},
               {"splat_active", splat ? Json(splat->ActiveSelf()) : Json(nullptr)}};
    if (const auto* stacked = block.GetComponent<BlockController>()) {
        entry["kind"] = "stacked";
        entry["cubes_active"] = stacked->ActiveCubeCount();
    } else if (const auto* bridge = block.GetComponent<BridgeBlockController>()) {
        entry["kind"] = "bridge";
        const platform::GameObject* piece = bridge->block_1.Get();
        entry["cubes_active"] = piece && piece->ActiveSelf() ? 1 : 0;
    }
    return entry;
}

Json FloorsEntry() {
    auto* floors = platform::Engine::HasCurrent() ? platform::FindObjectOfType<Kelvra::Manager::FloorManager>() : nullptr;
    if (!floors) return nullptr;
    Json bases = Json::array();
    for (const platform::GameObject* base : platform::FindAllWithTag(Kelvra::Manager::FloorManager::BASE_TAG))
        bases.push_back(base->Name());
    return Json{{"baseLineNum", floors->baseLineNum},
                {"blockRowCount", floors->blockRowCount},
                {"baseCount", floors->baseCount},
                {"bases", bases}};
}

Json CourseEntry() {
    using Kelvra::Manager::BlockRowManager;
    auto* course = platform::Engine::HasCurrent() ? BlockRowManager::Instance() : nullptr;
    if (!course) return nullptr;
    const platform::GameObject* marker = course->BestDistanceMarker();
    return Json{{"check_point_count", course->CheckPointCount},
                {"loop_count", course->loopCount},
                {"goal_checkpoint", course->goalCheckpoint},
                {"checkpointPosZ", BlockRowManager::checkpointPosZ},
                {"newCheckpointPosZ", BlockRowManager::newCheckpointPosZ},
                {"best_distance", marker ? Json(marker->transform().Position().z) : Json(nullptr)}};
}

Json RowPoolEntry() {
    using Kelvra::Manager::BlockRowManager;
    auto* course = platform::Engine::HasCurrent() ? BlockRowManager::Instance() : nullptr;
    const Kelvra::Util::ObjectPool* pool = course ? course->_pool.Get() : nullptr;
    if (!pool) return nullptr;
    return Json{{"size", pool->Size()}, {"active", pool->ActiveCount()}, {"dead", pool->DeadCount()}};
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
        return Json{{"IS_PLAYING", static_cast<bool>(AppUtil::IS_PLAYING)},
                    {"IS_GOALED", static_cast<bool>(AppUtil::IS_GOALED)},
                    {"IS_GAMEOVER", static_cast<bool>(AppUtil::IS_GAMEOVER)},
                    {"IS_PLAYER_WON", static_cast<bool>(AppUtil::IS_PLAYER_WON)}};
    });
    platform::StateDump::Register("dialogs", [] {
        Json open = Json::array();
        auto* dialogs = platform::Engine::HasCurrent() ? Kelvra::Manager::DialogManager::Instance() : nullptr;
        if (dialogs)
            for (auto id : dialogs->OpenDialogIds()) open.push_back(std::string(Kelvra::Dialogs::DialogName(id)));
        return open;
    });
    platform::StateDump::Register("floors", FloorsEntry);
    platform::StateDump::Register("row_pool", RowPoolEntry);
    platform::StateDump::Register("course", CourseEntry);
    platform::StateDump::Register("blocks", [] {
        Json blocks = Json::array();
        if (platform::Engine::HasCurrent())
            for (const auto* block : platform::Engine::Current().FindObjectsOfType<Kelvra::Manager::BlockManager>())
                blocks.push_back(BlockEntry(*block));
        return blocks;
    });
    platform::StateDump::Register("interface", [] {
        Json open = Json::object();
        auto* dialogs = platform::Engine::HasCurrent() ? Kelvra::Manager::DialogManager::Instance() : nullptr;
        if (dialogs)
            for (auto id : dialogs->OpenDialogIds())
                if (platform::GameObject* dialog = dialogs->GetDialog(id))
                    open[dialog->Name()] = platform::DescribeInterface(*dialog);
        return open;
    });
    platform::StateDump::Register("language", [] { return Json(Localize::Instance().Language()); });
    platform::StateDump::Register("camera", [] {
        const platform::Camera* camera = platform::Camera::Main();
        if (!camera) return Json(nullptr);
        const platform::Vec3 position = camera->transform().Position();
        return Json{{"fieldOfView", camera->FieldOfView()},
                    {"position", {position.x, position.y, position.z}}};
    });
    platform::StateDump::Register("engine", [] {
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
