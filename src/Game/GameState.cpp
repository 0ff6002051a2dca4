/*
 * Registers the game's sections of the state dump, each a name paired with a function that returns
 * Json. The functions look up scene objects, static game values and device services when they are
 * called, so a section shows the state of that moment and no object pointer is kept between dumps.
 * Larger sections are built by the helpers in the unnamed namespace, small ones by lambdas at the
 * point of registration. A missing object usually gives null, for the whole section or for the one
 * field that depends on it, while sections that are plain lists come out empty instead.
 */
#include "GameState.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppUtil.h"
#include "CoinController.h"
#include "Controller/BlockController.h"
#include "Controller/BridgeBlockController.h"
#include "Controller/CameraController.h"
#include "Controller/EnemyController.h"
#include "Controller/FanController.h"
#include "Controller/PlayerController.h"
#include "DiskController.h"
#include "EncryptedPrefs.h"
#include "Game/StoreNotice.h"
#include "Localize.h"
#include "Manager/AdManager.h"
#include "Manager/BlockManager.h"
#include "Manager/BlockRowManager.h"
#include "Manager/FloorManager.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "UI/DragHint.h"
#include "UI/LevelProgressBar.h"
#include "platform/scene/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/InterfaceState.h"

namespace {

using platform::Json;

// Two things can be absent: the data manager itself, or the player its reference points to. Both
// end as null here, so the callers need a single check.
Kelvra::Model::Player* Record() {
    auto* manager = Kelvra::Manager::PlayerDataManager::Instance();
    return manager ? manager->player.Get() : nullptr;
}

// A counter of the player record, or null when the scene holds none.
Json RecordValue(std::int32_t (Kelvra::Model::Player::*counter)() const) {
    // The getter is passed as a pointer to member, so one helper serves both the level and the
    // play count. A count of 0 stays the number 0 and can be told apart from the null of a missing
    // record.
    const Kelvra::Model::Player* player = Record();
    return player ? Json((player->*counter)()) : Json(nullptr);
}

// Written as a bare array in x, y, z order: a vector of (1, 2.5, 0) becomes [1, 2.5, 0].
Json Vector(const platform::Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

// Without a rival the whole section is null. With one, a missing body, collider or animator makes
// just its own field null, so "no body" is not mistaken for a velocity of [0, 0, 0].
Json RivalState() {
    using Kelvra::Controller::EnemyController;
    auto* rival = platform::FindObjectOfType<EnemyController>();
    if (!rival) return Json(nullptr);
    const auto* body = rival->GetComponent<platform::RigidBody>();
    const auto* box = rival->GetComponent<platform::BoxCollider>();
    // The animators come from the rival's own references rather than from a component search on
    // its object, and either reference may be empty, so each is tested where it is used.
    const platform::Animator* animator = rival->PlayerAnimator.Get();
    const platform::Animator* umbrella = rival->PlayerUmbrellaAnimator.Get();
    // Both arms of each conditional are wrapped in Json because the operator needs a common type;
    // a plain value against nullptr would not compile.
    return Json{{"position", Vector(rival->transform().Position())},
                {"velocity", body ? Vector(body->Velocity()) : Json(nullptr)},
                {"startGame", rival->startGame},
                {"isOpenUmbrella", rival->isOpenUmbrella},
                {"colliderSize", box ? Vector(box->Size()) : Json(nullptr)},
                {"state", rival->LifecycleState()},
                {"animatorState", animator ? Json(animator->CurrentState()) : Json(nullptr)},
                {"umbrellaState", umbrella ? Json(umbrella->CurrentState()) : Json(nullptr)}};
}

// One block of the scene: its hit points, collider, stack height and what of it still shows.
Json BlockEntry(const Kelvra::Manager::BlockManager& block) {
    using Kelvra::Controller::BlockController;
    using Kelvra::Controller::BridgeBlockController;
    const auto* collider = block.GetComponent<platform::BoxCollider>();
    const platform::GameObject* stack = block.StackingBlocks.Get();
    const platform::GameObject* splat = block.splat.Get();
    // Starts as a plain block with no cube count; the branches below overwrite "kind" and
    // "cubes_active" when a more specific controller is present. The collider text is "none"
    // without a box collider, else "trigger" or "solid" by its trigger flag.
    Json entry{{"object", block.gameObject().Name()},
               {"kind", "plain"},
               {"hp", block.BlockHp()},
               {"collider", !collider ? "none" : collider->IsTrigger() ? "trigger" : "solid"},
               {"stack_y", stack ? Json(stack->transform().LocalPosition().y) : Json(nullptr)},
               {"cubes_active", nullptr},
               {"splat_active", splat ? Json(splat->ActiveSelf()) : Json(nullptr)}};
    // The stacked controller is tested first, so an object that had both controllers would be
    // reported as stacked.
    if (const auto* stacked = block.GetComponent<BlockController>()) {
        entry["kind"] = "stacked";
        entry["cubes_active"] = stacked->ActiveCubeCount();
    } else if (const auto* bridge = block.GetComponent<BridgeBlockController>()) {
        entry["kind"] = "bridge";
        const platform::GameObject* piece = bridge->block_1.Get();
        // A bridge is judged by its block_1 piece alone, so the count is 1 or 0. An empty
        // reference counts as 0, the same as an inactive piece.
        entry["cubes_active"] = piece && piece->ActiveSelf() ? 1 : 0;
    }
    return entry;
}

Json FloorsEntry() {
    auto* floors = platform::FindObjectOfType<Kelvra::Manager::FloorManager>();
    if (!floors) return nullptr;
    // The names come from a tag search of the scene, not from the manager's counters, so the dump
    // sets what is really there beside what the manager has counted.
    Json bases = Json::array();
    for (const platform::GameObject* base : platform::FindAllWithTag(Kelvra::Manager::FloorManager::BASE_TAG))
        bases.push_back(base->Name());
    return Json{{"baseLineNum", floors->baseLineNum},
                {"blockRowCount", floors->blockRowCount},
                {"baseCount", floors->baseCount},
                {"bases", bases}};
}

// The two checkpoint positions are static members, the other values belong to the current
// instance. All are reported only while an instance exists, so statics that outlast a course do
// not appear without one. The best distance is the z position of its marker, or null when there is
// no marker.
Json CourseEntry() {
    using Kelvra::Manager::BlockRowManager;
    auto* course = BlockRowManager::Instance();
    if (!course) return nullptr;
    const platform::GameObject* marker = course->BestDistanceMarker();
    return Json{{"check_point_count", course->CheckPointCount},
                {"loop_count", course->loopCount},
                {"goal_checkpoint", course->goalCheckpoint},
                {"checkpointPosZ", BlockRowManager::checkpointPosZ},
                {"newCheckpointPosZ", BlockRowManager::newCheckpointPosZ},
                {"best_distance", marker ? Json(marker->transform().Position().z) : Json(nullptr)}};
}

// The pool is reached through the course, so null means either that there is no course or that its
// pool reference is empty.
Json RowPoolEntry() {
    using Kelvra::Manager::BlockRowManager;
    auto* course = BlockRowManager::Instance();
    const Kelvra::Util::ObjectPool* pool = course ? course->_pool.Get() : nullptr;
    if (!pool) return nullptr;
    return Json{{"size", pool->Size()}, {"active", pool->ActiveCount()}, {"dead", pool->DeadCount()}};
}

Kelvra::Controller::PlayerController* Runner() {
    return platform::FindObjectOfType<Kelvra::Controller::PlayerController>();
}

// The names of a container's disks in slot order (by their distance along the stack).
Json StackNames(std::string_view containerTag) {
    Json names = Json::array();
    // A missing container gives an empty list, the same result as a container that holds no disks.
    platform::GameObject* container = platform::FindWithTag(containerTag);
    if (!container) return names;
    std::vector<std::pair<float, std::string>> disks;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        const platform::GameObject& disk = container->Child(i);
        // Other objects may hang under the container; a direct child counts as a disk only if it
        // has a DiskController.
        if (disk.GetComponent<DiskController>())
            disks.emplace_back(disk.transform().LocalPosition().z, disk.Name());
    }
    // Sorts by z alone, and being stable it keeps child order for equal distances. Children A at
    // 2, B at 0.5 and C at 2 come out as B, A, C. Comparing whole pairs would order such ties by
    // name instead.
    std::stable_sort(disks.begin(), disks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& disk : disks) names.push_back(disk.second);
    return names;
}

Json DiskState() {
    // Null means no engine is running. An engine without disks still gives an object, with two
    // empty lists and zero counts.
    if (!platform::CurrentEngine()) return Json(nullptr);
    int loose = 0;
    int broken = 0;
    for (DiskController* disk : platform::FindObjectsOfType<DiskController>()) {
        const platform::GameObject* parent = disk->gameObject().Parent();
        // A disk with no parent is not carried; the null test must come before the tags are
        // compared.
        const bool carried = parent && (parent->CompareTag(DiskController::LEFT_CONTAINER_TAG) ||
                                        parent->CompareTag(DiskController::RIGHT_CONTAINER_TAG));
        // A disk whose isCorrected is false is loose wherever it hangs. One with it set is broken
        // when its parent is neither container, and otherwise is counted in neither number. With
        // two uncorrected disks, two corrected ones in containers and one corrected elsewhere,
        // loose is 2 and broken is 1.
        if (!disk->isCorrected)
            ++loose;
        else if (!carried)
            ++broken;
    }
    return Json{{"left", StackNames(DiskController::LEFT_CONTAINER_TAG)},
                {"right", StackNames(DiskController::RIGHT_CONTAINER_TAG)},
                {"loose", loose},
                {"broken", broken}};
}

Json CameraState() {
    using Kelvra::Controller::CameraController;
    if (!platform::CurrentEngine()) return Json(nullptr);
    const platform::Camera* camera = platform::Camera::Main();
    const CameraController* controller = platform::FindObjectOfType<CameraController>();
    // The section is null only when both are missing. If one exists, the other's keys are left out
    // rather than set to null, so a reader must test for the key.
    if (!camera && !controller) return Json(nullptr);
    Json state = Json::object();
    if (camera) {
        const platform::Vec3 position = camera->transform().Position();
        state["fieldOfView"] = camera->FieldOfView();
        state["position"] = Json::array({position.x, position.y, position.z});
    }
    if (controller) {
        state["MaxPosition"] = controller->MaxPosition();
        state["MinPosition"] = controller->MinPosition();
        state["ScrollPositionZ"] = controller->ScrollPositionZ();
    }
    // These two are static and need no controller: a scene with just a camera yields fieldOfView,
    // position, ProgressPer and nextCheckpoint.
    state["ProgressPer"] = CameraController::ProgressPer();
    state["nextCheckpoint"] = CameraController::nextCheckpoint;
    return state;
}

}  // namespace

// The lambdas capture nothing, so they hold no scene object and stay valid across scene changes. A
// lambda with several returns must give the same type from each, hence Json(nullptr) where a
// helper with a declared return type can return nullptr.
void RegisterGameStateSections() {
    platform::StateDump::Register("store", [] { return StoreNotice::State(); });
    platform::StateDump::Register("player", [] {
        Kelvra::Model::Player* record = Record();
        return record ? record->ToJson() : Json(nullptr);
    });
    platform::StateDump::Register("prefs", [] {
        // The preferences are read through the device store, so the device is checked first. The
        // values appear deciphered in the dump.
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
        // Without a dialog manager this is an empty array, not null, so it looks the same as
        // having no dialog open.
        if (auto* dialogs = Kelvra::Manager::DialogManager::Instance())
            for (auto id : dialogs->OpenDialogIds()) open.push_back(std::string(Kelvra::Dialogs::DialogName(id)));
        return open;
    });
    platform::StateDump::Register("floors", FloorsEntry);
    platform::StateDump::Register("row_pool", RowPoolEntry);
    platform::StateDump::Register("course", CourseEntry);
    platform::StateDump::Register("blocks", [] {
        Json blocks = Json::array();
        for (const auto* block : platform::FindObjectsOfType<Kelvra::Manager::BlockManager>())
            blocks.push_back(BlockEntry(*block));
        return blocks;
    });
    platform::StateDump::Register("interface", [] {
        // Keyed by the dialog object's name, so of two open dialogs with the same name the later
        // one replaces the earlier. An id without an object is skipped, which can leave fewer
        // entries here than in "dialogs".
        Json open = Json::object();
        if (auto* dialogs = Kelvra::Manager::DialogManager::Instance())
            for (auto id : dialogs->OpenDialogIds())
                if (platform::GameObject* dialog = dialogs->GetDialog(id))
                    open[dialog->Name()] = platform::DescribeInterface(*dialog);
        return open;
    });
    platform::StateDump::Register("language", [] { return Json(Localize::Instance().Language()); });
    // The main camera's view and place, and the camera controller's window and checkpoint.
    platform::StateDump::Register("camera", CameraState);
    platform::StateDump::Register("engine", [] {
        return Json{{"targetFrameRate", platform::Time::TargetFrameRate()},
                    {"logRequested", platform::Log::Requested()},
                    {"logEnabled", platform::Log::Enabled()}};
    });
    platform::StateDump::Register("level_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::LevelCount); });
    platform::StateDump::Register("play_count",
                                  [] { return RecordValue(&Kelvra::Model::Player::PlayCount); });
    platform::StateDump::Register("arms", [] {
        Kelvra::Controller::PlayerController* runner = Runner();
        if (!runner) return Json(nullptr);
        using Kelvra::Controller::PlayerController;
        const platform::GameObject* left = runner->LeftArmGameObject.Get();
        const platform::GameObject* right = runner->RightArmGameObject.Get();
        // The flag tells RaisedAngleOf which side it measures: true for the left arm, false for
        // the right.
        return Json{{"left", left ? Json(PlayerController::RaisedAngleOf(*left, true)) : Json(nullptr)},
                    {"right", right ? Json(PlayerController::RaisedAngleOf(*right, false)) : Json(nullptr)}};
    });
    platform::StateDump::Register("disks", DiskState);
    // The run screen's progress bar: whether it shows and how far it has filled.
    platform::StateDump::Register("progress", [] {
        const auto* bar = platform::FindObjectOfType<Kelvra::UI::LevelProgressBar>();
        if (!bar) return Json(nullptr);
        return Json{{"shown", bar->Shown()}, {"fraction", bar->Fraction()}};
    });
    // The new player's drag hint: whether it shows now and whether a run would still show it.
    platform::StateDump::Register("drag_hint", [] {
        const auto* hint = platform::FindObjectOfType<Kelvra::UI::DragHint>();
        if (!hint) return Json(nullptr);
        // Wanted is asked of the class, not of this hint, yet it is reported only when the scene
        // has a hint object.
        return Json{{"shown", hint->Shown()}, {"wanted", Kelvra::UI::DragHint::Wanted()}};
    });
    // A static value, so it needs no money manager in the scene and the section is never null; the
    // offline reward below works the same way.
    platform::StateDump::Register("block_destroy_money",
                                  [] { return Json(Kelvra::Manager::MoneyManager::blockDestroyMoney); });
    platform::StateDump::Register("rival", [] { return RivalState(); });
    platform::StateDump::Register("coins", [] {
        int collected = 0;
        const auto coins = platform::FindObjectsOfType<CoinController>();
        // Both numbers cover the coins found at this moment: three coins with one corrected give a
        // total of 3 and 1 collected. A coin the search no longer finds drops out of both.
        for (const CoinController* coin : coins) collected += coin->isCorrected ? 1 : 0;
        return Json{{"total", coins.size()}, {"collected", collected}};
    });
    platform::StateDump::Register("fans", [] {
        Json fans = Json::array();
        for (const auto* fan : platform::FindObjectsOfType<Kelvra::Controller::FanController>()) {
            const platform::GameObject* wings = fan->wings.Get();
            // A fan without wings keeps its entry, with a null angle, so the list still shows that
            // the fan exists.
            fans.push_back(
                {{"name", fan->gameObject().Name()},
                 {"wingsY", wings ? Json(wings->transform().LocalEulerAngles().y) : Json(nullptr)}});
        }
        return fans;
    });
    platform::StateDump::Register("ads", [] {
        if (!platform::Device::IsInstalled()) return Json(nullptr);
        const Kelvra::Manager::AdManager* manager =
            Kelvra::Manager::AdManager::Instance();
        const platform::RewardedAdverts& adverts = platform::Device::Adverts();
        Json handlers = Json::object();
        // The events are listed by hand, so a new AdvertEvent has to be added here before its
        // handlers show. A count of 0 means nothing is subscribed to that event.
        for (platform::AdvertEvent event :
             {platform::AdvertEvent::Loaded, platform::AdvertEvent::LoadFailed, platform::AdvertEvent::DisplayFailed,
              platform::AdvertEvent::Displayed, platform::AdvertEvent::Clicked, platform::AdvertEvent::Hidden,
              platform::AdvertEvent::ReceivedReward})
            handlers[platform::AdvertEventName(event)] = adverts.SubscriberCount(event);
        // Without a manager retryAttempt is null but showing is false. Readiness needs no manager,
        // since the advert service is asked with a static unit id.
        return Json{{"retryAttempt", manager ? Json(manager->retryAttempt) : Json(nullptr)},
                    {"handlers", handlers},
                    {"ready", adverts.IsReady(Kelvra::Manager::AdManager::rewardedAdUnitId_iOS)},
                    {"showing", manager && manager->IsShowing()}};
    });
    platform::StateDump::Register("offline_reward_money",
                                  [] { return Json(Kelvra::Manager::MoneyManager::offlineRewardMoney); });
}
