#include "Controller/PlayerController.h"

#include <limits>
#include <string>

#include "AppUtil.h"
#include "Localize.h"
#include "Controller/RunAnalytics.h"
#include "EncryptedPrefs.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Util/Constants.h"
#include "platform/assets/Resources.h"
#include "platform/core/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/core/TextMesh.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace Kelvra::Controller {
namespace {

using Dialogs::DialogId;
using Manager::DialogManager;
using Manager::MoneyManager;
using KEY = Util::Constants::KEY;

constexpr float kEndingTweenSeconds = 2.0f;
constexpr double kGoalEndingSeconds = 3.0;
constexpr double kWallEndingSeconds = 1.5;

Model::Player* CurrentPlayer() {
    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    Model::Player* player = data ? data->player.Get() : nullptr;
    if (!player)
        platform::Log::Error("the scene has no player record; the run's counters are left as they are");
    return player;
}

std::int32_t PlusOne(std::int32_t value) {
    return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

void ShowText(platform::GameObject& label, const std::string& text) {
    if (auto* uiText = label.GetComponent<platform::Text>()) uiText->SetText(text);
    if (auto* meshText = label.GetComponent<platform::TextMesh>()) meshText->SetText(text);
}

}  // namespace

bool PlayerController::IsCurrentDialog(DialogId id) {
    DialogManager* dialogs = DialogManager::Instance();
    return dialogs && dialogs->isCurrentDialogId(id);
}

bool PlayerController::TouchReachesRunner() {
    DialogManager* dialogs = DialogManager::Instance();
    return !dialogs || dialogs->GetDialogCount() == 0 || IsCurrentDialog(DialogId::TopDialog);
}

bool PlayerController::ConsumeTapGuard() {
    if (!EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, false)) return false;
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, false);
    return true;
}

bool PlayerController::PressWentToButton() {
    const platform::EventSystem* events = platform::EventSystem::OfCurrentEngine();
    return events && events->LatestPressWentToButton();
}

void PlayerController::OnStart() {
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GOALED = false;
    AppUtil::IS_PLAYER_WON = true;
    Model::Player* player = CurrentPlayer();
    if (platform::GameObject* label = currentLevel.Get())
        ShowText(*label, Localize::Instance().Get("level") + " " + std::to_string(player ? player->LevelCount() : 1));
    if (player) {
        player->SetCurrentOwnDiskCount(0);
        player->SetCurrentLeftOwnDiskCount(0);
        player->SetCurrentRightOwnDiskCount(0);
    }
    MoneyManager::blockDestroyMoney = 0;
    setStage();
}

void PlayerController::setStage() {
    Model::Player* player = CurrentPlayer();
    int n = player ? player->LevelCount() : 1;
    if (n >= 4) n = platform::Random::Range(1, 4);
    if (platform::GameObject* stage = currentStage.Get()) platform::Destroy(*stage);
    currentStage.Reset();

    std::string path = "Stage/Stage_" + std::to_string(n);
    platform::GameObject* stage = platform::Instantiate(path, nullptr);
    if (!stage && path != FALLBACK_STAGE) {
        platform::Log::Error("stage '{}' cannot be loaded; '{}' is played instead", path, FALLBACK_STAGE);
        path = FALLBACK_STAGE;
        stage = platform::Instantiate(path, nullptr);
    }
    if (!stage) {
        platform::Log::Error("stage '{}' cannot be loaded; with no stage to run on, the run ends at once, as lost", path);
        StartSequence("EndWithoutStage", EndWithoutStage());
        return;
    }
    currentStage = stage;
    platform::EventLog::Emit("stage", [&] { return platform::Json{{"path", path}}; });
}

void PlayerController::OnFrame() {
    const TouchInfo touch = AppUtil::GetTouch();
    if (AppUtil::IS_GAMEOVER) return;
    if (touch == TouchInfo::Ended) {
        SetTouchEnded();
    } else if (touch == TouchInfo::Began) {
        SetTouchBegan();
    }
    if (AppUtil::IS_PLAYING && !AppUtil::IS_GAMEOVER) PushForward();
}

void PlayerController::PushForward() {
    platform::GameObject* parent = playerParentObject.Get();
    platform::RigidBody* body = parent ? parent->GetComponent<platform::RigidBody>() : nullptr;
    if (!body) return;
    if (body->Velocity().z <= MAX_PUSH_SPEED) body->AddForce(PUSH_FORCE, platform::ForceMode::Force);
}

void PlayerController::SetTouchBegan() {
    if (AppUtil::IS_GAMEOVER) return;
    if (ConsumeTapGuard()) return;
    if (PressWentToButton()) return;
    if (TouchReachesRunner()) StartSequence("AimOperation", AimOperation());
}

void PlayerController::SetTouchEnded() {
    if (ConsumeTapGuard()) return;
    if (PressWentToButton()) return;
    if (!TouchReachesRunner()) return;
    if (!AppUtil::IS_PLAYING) {
        AppUtil::IS_PLAYING = true;
        StartGame();
    }
}

void PlayerController::StartGame() {
    platform::EventLog::Emit("run_started");
    SendGameStarted();
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->Hide(DialogId::TopDialog);
    FireTrigger("StartRunning");
}

void PlayerController::OnCollisionBegin(const platform::Collision& collision) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject* other = collision.gameObject.Get();
    if (!other) return;
    if (other->CompareTag("GoalBlock")) {
        StartSequence("HitGoalBlock", HitGoalBlock());
        FireTrigger("StopRunning");
    }
    if (other->CompareTag("floor")) FireTrigger("isLanded");
    if (other->CompareTag("LeftRail")) PlayGrind(GlindEffectLeft);
    if (other->CompareTag("RightRail")) PlayGrind(GlindEffectRight);
}

void PlayerController::OnCollisionContinue(const platform::Collision& collision) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject* other = collision.gameObject.Get();
    if (!other) return;
    auto follow = [&](const platform::Handle<platform::GameObject>& effect) {
        platform::GameObject* object = effect.Get();
        if (!object) return;
        for (const platform::Vec3& point : collision.ContactPoints()) object->transform().SetPosition(point);
    };
    if (other->CompareTag("LeftRail")) follow(GlindEffectLeft);
    if (other->CompareTag("RightRail")) follow(GlindEffectRight);
}

void PlayerController::OnCollisionEnd(const platform::Collision& collision) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject* other = collision.gameObject.Get();
    if (other && other->CompareTag("floor")) FireTrigger("InAir");
}

void PlayerController::OnTriggerBegin(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject& object = other.gameObject();
    if (object.CompareTag("Disk")) CorrectDisk();
    if (object.CompareTag("Gate")) CameraFoV();
    if (object.CompareTag("Goal")) StartSequence("ReachedGoalArea", ReachedGoalArea());
    if (object.CompareTag("EndWall")) StartSequence("HitEndWall", HitEndWall());
}

void PlayerController::OnTriggerEnd(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    if (other.gameObject().CompareTag("RailEnd")) {
        StopGrind(GlindEffectLeft);
        StopGrind(GlindEffectRight);
        ReleaseDisksFromRails();
    }
}

platform::Sequence PlayerController::ReachedGoalArea() {
    co_await platform::WaitSeconds(0);
    if (CameraController* rig = cameraController.Get()) {
        platform::DoRotate(rig->gameObject(), {60, 0, 0}, kEndingTweenSeconds);
        platform::DoLocalMove(rig->gameObject(), {0, 16, -9}, kEndingTweenSeconds);
    }
}

platform::Sequence PlayerController::HitGoalBlock() {
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GAMEOVER = true;
    AppUtil::IS_GOALED = true;
    if (auto* body = GetComponent<platform::RigidBody>()) body->SetVelocity({0, 0, 0});
    AppUtil::IS_PLAYER_WON = true;
    if (CameraController* rig = cameraController.Get()) {
        platform::DoRotate(rig->gameObject(), {5, -25, 0}, kEndingTweenSeconds);
        platform::DoLocalMove(rig->gameObject(), {5, 4, -10}, kEndingTweenSeconds);
    }
    if (platform::GameObject* body = PlayerGameObject.Get())
        platform::DoRotate(*body, {0, 155, 0}, kEndingTweenSeconds);
    if (platform::GameObject* left = LeftArmGameObject.Get())
        platform::DoLocalRotate(*left, {0, -180, 60}, kEndingTweenSeconds);
    if (platform::GameObject* right = RightArmGameObject.Get())
        platform::DoLocalRotate(*right, {0, 0, 60}, kEndingTweenSeconds);
    co_await platform::WaitSeconds(kGoalEndingSeconds);
    EndGame();
}

platform::Sequence PlayerController::HitEndWall() {
    if (platform::GameObject* camera = platform::Find("Main Camera")) camera->SetParent(nullptr, true);
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GAMEOVER = true;
    AppUtil::IS_GOALED = false;
    AppUtil::IS_PLAYER_WON = false;
    co_await platform::WaitSeconds(kWallEndingSeconds);
    EndGame();
}

// Without a stage there is nothing to run on or to end the run: it ends as at the end wall, with the
// result dialog. It waits for the frame, after every start step (one of them clears the run flags).
platform::Sequence PlayerController::EndWithoutStage() {
    co_await platform::WaitSeconds(0);
    StartSequence("HitEndWall", HitEndWall());
}

void PlayerController::EndGame() {
    const bool won = AppUtil::IS_PLAYER_WON;
    platform::EventLog::Emit("run_ended", [&] { return platform::Json{{"won", won}}; });
    Model::Player* player = CurrentPlayer();
    if (player) player->SetPlayCount(PlusOne(player->PlayCount()));
    if (won) {
        SendGameFinished(1);
        if (player) player->SetLevelCount(PlusOne(player->LevelCount()));
        MoneyManager::blockDestroyMoney = SaturatingAdd(MoneyManager::blockDestroyMoney, enemyReward);
    } else {
        SendGameFinished(0);
    }
    DialogManager* dialogs = DialogManager::Instance();
    platform::GameObject* result = dialogs ? dialogs->Show(DialogId::ResultDialog) : nullptr;
    if (!result) return;
    if (auto* canvas = result->GetComponentInChildren<platform::Canvas>(true)) {
        platform::GameObject* mainCamera = platform::Find("Main Camera");
        canvas->SetWorldCamera(
            platform::Handle<platform::Camera>(mainCamera ? mainCamera->GetComponent<platform::Camera>() : nullptr));
        canvas->SetMode(platform::Canvas::RenderMode::ScreenSpaceCamera);
        canvas->SetPlaneDistance(0.02f);
    }
}

void PlayerController::FireTrigger(const char* trigger) {
    if (platform::Animator* animator = PlayerAnimator.Get()) animator->SetTrigger(trigger);
}

void PlayerController::PlayGrind(const platform::Handle<platform::GameObject>& effect) {
    platform::GameObject* object = effect.Get();
    if (auto* particles = object ? object->GetComponent<platform::ParticleEffect>() : nullptr)
        particles->Play();
}

void PlayerController::StopGrind(const platform::Handle<platform::GameObject>& effect) {
    platform::GameObject* object = effect.Get();
    if (auto* particles = object ? object->GetComponent<platform::ParticleEffect>() : nullptr)
        particles->Stop();
}

// The arm aiming, the plus-one indicator, the field of view and the rail release come with the disks.
platform::Sequence PlayerController::AimOperation() {
    co_return;
}
void PlayerController::CorrectDisk() {
    CameraFoV();
}
void PlayerController::CameraFoV() {}
void PlayerController::ReleaseDisksFromRails() {}

}  // namespace Kelvra::Controller
