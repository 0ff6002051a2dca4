/*
 * Runs the player's side of a stage from the first touch to the result dialog. Start resets the
 * run's flags and counters and loads a stage; a released touch begins the run, and later presses
 * aim the arms while each frame pushes the runner forward. Contacts drive the animation triggers,
 * rail effects, camera and endings. The AppUtil flags are the state shared by all of this: an
 * ending sets them first, waits for its show to play, and then calls EndGame, which saves progress
 * and opens the result.
 */
#include "Controller/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "AppUtil.h"
#include "Controller/CameraShake.h"
#include "Localize.h"
#include "Controller/RunAnalytics.h"
#include "DiskController.h"
#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Util/Constants.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/TextMesh.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace Kelvra::Controller {
namespace {

using Dialogs::DialogId;
using Manager::DialogManager;
using Manager::MoneyManager;
using KEY = Util::Constants::KEY;

// The goal ending waits 3 s so that its 2 s tweens have settled for a second before the result
// appears. The wall ending starts no tween and waits only 1.5 s.
constexpr float kEndingTweenSeconds = 2.0f;
constexpr double kGoalEndingSeconds = 3.0;
constexpr double kWallEndingSeconds = 1.5;

// Null when either the manager or its record is missing; the callers check for it and go on
// without counters.
Model::Player* CurrentPlayer() {
    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    Model::Player* player = data ? data->player.Get() : nullptr;
    if (!player)
        platform::Log::Error("the scene has no player record; the run's counters are left as they are");
    return player;
}

// Stops at the largest value, because adding one to it would be signed overflow, which is
// undefined.
std::int32_t PlusOne(std::int32_t value) {
    return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum can only overflow when both numbers have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// A label may carry a UI text or a mesh text; whichever is present is set.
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
    // The runner gets the touch when no dialog is open or the top dialog is the current one. Any
    // other dialog keeps it.
    return !dialogs || dialogs->GetDialogCount() == 0 || IsCurrentDialog(DialogId::TopDialog);
}

// The flag works once: finding it set also clears it, so it swallows one touch event, a press or a
// release, and lets the next one through.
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
    // This total is static and would otherwise carry the last run's money into the new one.
    MoneyManager::blockDestroyMoney = 0;
    // Takes the arm angle from the pose the right arm has in the scene, so the first drag starts
    // from what is on screen instead of jumping.
    if (platform::GameObject* right = RightArmGameObject.Get())
        armAngle_ = ClampArmAngle(RaisedAngleOf(*right, false));
    setStage();
}

void PlayerController::setStage() {
    Model::Player* player = CurrentPlayer();
    int n = player ? player->LevelCount() : 1;
    // Levels below 4 play the stage of their own number. From 4 on the stage is drawn at random,
    // so the same level can bring another stage on the next load.
    if (n >= 4) n = platform::Random::Range(1, 4);
    if (platform::GameObject* stage = currentStage.Get()) platform::Destroy(*stage);
    // Cleared before loading, so a failed load does not leave the handle on the stage just
    // destroyed.
    currentStage.Reset();

    std::string path = "Stage/Stage_" + std::to_string(n);
    platform::GameObject* stage = platform::Instantiate(path, nullptr);
    // The fallback is tried only when it is a different path; repeating the one that just failed
    // would gain nothing.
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
    // Checked after the touch, so a release that starts the run is followed by the first push in
    // the same frame.
    if (AppUtil::IS_PLAYING && !AppUtil::IS_GAMEOVER) PushForward();
}

// The force goes to the body of the parent object. It is applied only while the forward speed is
// at or below the limit, so pushing alone holds the runner near that speed, and faster movement is
// not braked here.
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
    if (!TouchReachesRunner()) return;
    // Two aiming sequences never run at once.
    if (IsSequenceRunning("AimOperation")) {
        StopSequence("AimOperation");
        // A stopped sequence never reaches its own closing event, so its end is logged here to
        // keep every "aim_started" paired.
        platform::EventLog::Emit("aim_ended", [&] {
            return platform::Json{{"angle", armAngle_}, {"reason", "replaced"}};
        });
    }
    StartSequence("AimOperation", AimOperation());
}

void PlayerController::SetTouchEnded() {
    if (ConsumeTapGuard()) return;
    if (PressWentToButton()) return;
    if (!TouchReachesRunner()) return;
    // Only the first release starts the run. Later ones change nothing here; the aiming sequence
    // notices them itself by polling whether the touch is held.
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
    const platform::GameObject* other = collision.gameObject.Get();
    if (!other) return;
    // Floors are counted outside the run too: the runner starts the run standing on one.
    const bool landed = other->CompareTag("floor") && floors_.Begin(collision);
    if (!AppUtil::IS_PLAYING) return;
    if (other->CompareTag("GoalBlock")) {
        StartSequence("HitGoalBlock", HitGoalBlock());
        FireTrigger("StopRunning");
    }
    // Fires only for the first floor touched during the run, not for each further piece at a seam.
    if (landed) FireTrigger("isLanded");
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
        // Each point overwrites the one before, so the effect ends up at the last contact point
        // and stays put when there are none.
        for (const platform::Vec3& point : collision.ContactPoints()) object->transform().SetPosition(point);
    };
    if (other->CompareTag("LeftRail")) follow(GlindEffectLeft);
    if (other->CompareTag("RightRail")) follow(GlindEffectRight);
}

void PlayerController::OnCollisionEnd(const platform::Collision& collision) {
    const platform::GameObject* other = collision.gameObject.Get();
    // Floors left are taken off the list outside the run too, otherwise a stale entry would hide
    // the next landing. Only the animation depends on the run.
    const bool tookOff = other && other->CompareTag("floor") && floors_.End(collision);
    if (AppUtil::IS_PLAYING && tookOff) FireTrigger("InAir");
}

void PlayerController::OnTriggerBegin(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject& object = other.gameObject();
    if (object.CompareTag("Disk")) CorrectDisk();
    if (object.CompareTag("Gate")) CameraFoV();
    // The goal area only moves the camera and the run goes on; the end wall finishes it as lost.
    if (object.CompareTag("Goal")) StartSequence("ReachedGoalArea", ReachedGoalArea());
    if (object.CompareTag("EndWall")) StartSequence("HitEndWall", HitEndWall());
}

void PlayerController::OnTriggerEnd(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    // Leaving the rail end stops both effects, whichever side was grinding, and makes the carried
    // disks triggers again.
    if (other.gameObject().CompareTag("RailEnd")) {
        StopGrind(GlindEffectLeft);
        StopGrind(GlindEffectRight);
        ReleaseDisksFromRails();
    }
}

platform::Sequence PlayerController::ReachedGoalArea() {
    co_await platform::WaitSeconds(0);
    // No run flag changes here, so the runner is still pushed while the camera tilts and rises
    // over two seconds.
    if (CameraController* rig = cameraController.Get()) {
        platform::DoRotate(rig->gameObject(), {60, 0, 0}, kEndingTweenSeconds);
        platform::DoLocalMove(rig->gameObject(), {0, 16, -9}, kEndingTweenSeconds);
    }
}

platform::Sequence PlayerController::HitGoalBlock() {
    // The flags change before the wait, not after it: from here on touches, pushes and further
    // contacts are ignored while the ending plays. IS_GOALED also makes a running aim stop with
    // the reason "goaled".
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GAMEOVER = true;
    AppUtil::IS_GOALED = true;
    if (auto* body = GetComponent<platform::RigidBody>()) body->SetVelocity({0, 0, 0});
    AppUtil::IS_PLAYER_WON = true;
    CameraShake::Impact("goal", GOAL_IMPACT, GOAL_IMPACT_SECONDS);
    if (CameraController* rig = cameraController.Get()) {
        platform::DoRotate(rig->gameObject(), {5, -25, 0}, kEndingTweenSeconds);
        platform::DoLocalMove(rig->gameObject(), {5, 4, -10}, kEndingTweenSeconds);
    }
    if (platform::GameObject* body = PlayerGameObject.Get())
        platform::DoRotate(*body, {0, 155, 0}, kEndingTweenSeconds);
    if (platform::GameObject* left = LeftArmGameObject.Get())
        platform::DoLocalRotate(*left, {0, -180, GOAL_ARM_ANGLE}, kEndingTweenSeconds);
    if (platform::GameObject* right = RightArmGameObject.Get())
        platform::DoLocalRotate(*right, {0, 0, GOAL_ARM_ANGLE}, kEndingTweenSeconds);
    // The tweens turn the arms without going through ApplyArmAngle, so the kept angle has to be
    // set by hand to match the final pose.
    armAngle_ = GOAL_ARM_ANGLE;
    co_await platform::WaitSeconds(kGoalEndingSeconds);
    EndGame();
}

platform::Sequence PlayerController::HitEndWall() {
    // Cut loose from its parent, the camera no longer follows whatever carried it.
    if (platform::GameObject* camera = platform::Find("Main Camera")) camera->SetParent(nullptr, true);
    // Clearing this stops the push, but the body's velocity is left alone, so the runner can still
    // move by physics during the wait.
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
    // Both counters of the run's end reach the disk together.
    const EncryptedPrefs::Transaction transaction;
    // Every finished run counts as played, won or lost; the level count goes up only on a win.
    if (player) player->SetPlayCount(PlusOne(player->PlayCount()));
    if (won) {
        SendGameFinished(1);
        if (player) player->SetLevelCount(PlusOne(player->LevelCount()));
        // A won run shows the player knows the gesture: the drag hint stops for good.
        EncryptedPrefs::SaveBool(KEY::DRAG_HINT_DONE, true);
        // The reward for the win is added on top of the money from blocks and stops at the 64-bit
        // limit instead of wrapping.
        MoneyManager::blockDestroyMoney = SaturatingAdd(MoneyManager::blockDestroyMoney, enemyReward);
    } else {
        SendGameFinished(0);
    }
    // The transaction lives until this method returns, so the dialog is shown while it is still
    // open, and the early return below closes it as well.
    DialogManager* dialogs = DialogManager::Instance();
    platform::GameObject* result = dialogs ? dialogs->Show(DialogId::ResultDialog) : nullptr;
    if (!result) return;
    if (auto* canvas = result->GetComponentInChildren<platform::Canvas>(true)) {
        platform::GameObject* mainCamera = platform::Find("Main Camera");
        // The result is drawn through the main camera at a plane distance of 0.02, which puts it
        // in front of nearly everything in the scene. If no main camera is found, the canvas gets
        // an empty handle.
        canvas->SetWorldCamera(platform::Handle<platform::Camera>(
            mainCamera ? mainCamera->GetComponent<platform::Camera>() : nullptr));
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

float PlayerController::ClampArmAngle(float degrees) {
    if (degrees >= MAX_ARM_ANGLE) return MAX_ARM_ANGLE;
    // Written as a negated comparison so that NaN, which fails every comparison, ends up at the
    // minimum instead of reaching the arms.
    if (!(degrees > MIN_ARM_ANGLE)) return MIN_ARM_ANGLE;
    return degrees;
}

float PlayerController::RaisedAngleOf(const platform::GameObject& arm, bool isLeftArm) {
    // The left arm is turned half round about y, so its length points along -x.
    const platform::Vec3 along = arm.transform().LocalRotation() * platform::Vec3(1, 0, 0);
    // Measures how far the arm's length points above the horizontal. A left arm raised by 30
    // degrees points to about (-0.87, 0.5); with x negated atan2 gives 30, without it 150.
    return glm::degrees(std::atan2(along.y, isLeftArm ? -along.x : along.x));
}

// Gives both arms the same angle; the half turn about y mirrors the left one. The pose is written
// on every call, but the kept angle, the move counter and the event change only when the angle
// does, so holding a finger still does not flood the log.
void PlayerController::ApplyArmAngle(float degrees) {
    if (platform::GameObject* left = LeftArmGameObject.Get())
        left->transform().SetLocalEulerAngles({0, -180, degrees});
    if (platform::GameObject* right = RightArmGameObject.Get())
        right->transform().SetLocalEulerAngles({0, 0, degrees});
    if (degrees == armAngle_) return;
    armAngle_ = degrees;
    ++armMoves_;
    platform::EventLog::Emit("arm_angle", [&] { return platform::Json{{"angle", degrees}}; });
}

platform::Sequence PlayerController::AimOperation() {
    while (AppUtil::GetTouch() != TouchInfo::Began) co_await platform::NextFrame();
    // The whole drag is measured from this point and from the start angle rather than from frame
    // to frame, so rounding cannot build up.
    const platform::Vec2 origin = AppUtil::GetTouchPosition();
    // The kept angle, not the arm's world rotation read back: a slightly rolled parent would read 359.99.
    const float startAngle = armAngle_;
    platform::EventLog::Emit("aim_started", [&] { return platform::Json{{"startAngle", startAngle}}; });
    const char* reason = nullptr;
    for (;;) {
        // The order picks the most telling reason, since an ending sets several flags at once: a
        // goal also sets game over and clears playing. A press made before the run ends here at
        // once as "not_playing", and its release then starts the run.
        if (AppUtil::IS_GOALED) {
            reason = "goaled";
        } else if (AppUtil::IS_GAMEOVER) {
            reason = "gameover";
        } else if (!AppUtil::IS_PLAYING) {
            reason = "not_playing";
        } else if (!AppUtil::IsTouchHeld()) {
            reason = "released";
        }
        if (reason) break;
        const float pointerY = AppUtil::GetTouchPosition().y;
        // Dragging up raises the arms: from y 300 to 400 the bracket is -100, which adds 100 times
        // the degrees per pixel. Past a limit the arms stay there until the pointer comes back
        // within range.
        ApplyArmAngle(ClampArmAngle(startAngle - AIM_DEGREES_PER_PIXEL * (origin.y - pointerY)));
        co_await platform::NextFrame();
    }
    platform::EventLog::Emit("aim_ended", [&] {
        return platform::Json{{"angle", armAngle_}, {"reason", reason}};
    });
}

void PlayerController::CorrectDisk() {
    if (platform::GameObject* indicator = plusOneCount.Get()) {
        auto* group = indicator->GetComponent<platform::CanvasGroup>();
        // The zero-length tweens put the indicator back at its start height and full opacity,
        // because the previous disk left it raised and faded. The relative move then rises from
        // that height while the fade hides it again. Without a canvas group it only moves.
        platform::DoLocalMoveY(*indicator, PLUS_ONE_START_Y, 0);
        if (group) platform::DoFade(*group, 1, 0);
        platform::DoLocalMoveY(*indicator, PLUS_ONE_RISE, PLUS_ONE_SECONDS).SetRelative();
        if (group) platform::DoFade(*group, 0, PLUS_ONE_SECONDS);
    }
    platform::EventLog::Emit("plus_one");
    CameraFoV();
}

float PlayerController::FieldOfViewFor(std::int32_t largerStack) {
    if (largerStack <= DISKS_BEFORE_WIDENING) return BASE_FIELD_OF_VIEW;
    // Three disks above the threshold widen the view by three times the step, up to the maximum.
    // The subtraction is done in double, so a huge count cannot overflow before the cap applies.
    const double widened = BASE_FIELD_OF_VIEW + FIELD_OF_VIEW_PER_DISK * (static_cast<double>(largerStack) -
                                                                          DISKS_BEFORE_WIDENING);
    return widened >= MAX_FIELD_OF_VIEW ? MAX_FIELD_OF_VIEW : static_cast<float>(widened);
}

// Prefers the camera on the linked rig and falls back to the engine's main camera when the rig or
// its component is missing.
platform::Camera* PlayerController::MainCamera() const {
    if (CameraController* rig = cameraController.Get())
        if (auto* camera = rig->GetComponent<platform::Camera>()) return camera;
    return platform::Camera::Main();
}

void PlayerController::CameraFoV() {
    Model::Player* player = CurrentPlayer();
    if (!player) return;
    // The taller of the two stacks decides the view, so a one-sided load widens it as much as an
    // even one.
    const std::int32_t larger =
        std::max(player->CurrentLeftOwnDiskCount(), player->CurrentRightOwnDiskCount());
    const float target = FieldOfViewFor(larger);
    platform::Camera* camera = MainCamera();
    if (!camera) return;
    // The getter supplies the present field of view, so a disk caught in the middle of a widening
    // carries on from there instead of snapping back to the base.
    platform::DoFloat(
        *camera, [camera] { return camera->FieldOfView(); },
        [camera](float degrees) { camera->SetFieldOfView(degrees); }, target, FIELD_OF_VIEW_SECONDS);
    platform::EventLog::Emit("fov", [&] { return platform::Json{{"to", target}}; });
}

void PlayerController::ReleaseDisksFromRails() {
    int released = 0;
    for (const char* tag : {DiskController::LEFT_CONTAINER_TAG, DiskController::RIGHT_CONTAINER_TAG}) {
        platform::GameObject* container = platform::FindWithTag(tag);
        if (!container) continue;
        // Only direct children of each container are visited, and those without a box collider are
        // skipped.
        for (std::size_t i = 0; i < container->ChildCount(); ++i) {
            auto* collider = container->Child(i).GetComponent<platform::BoxCollider>();
            if (!collider) continue;
            // Counted before the switch below, so only disks that were still solid add up: of
            // three disks with one already a trigger, the event reports 2.
            if (!collider->IsTrigger()) ++released;
            collider->SetIsTrigger(true);
        }
    }
    // Every collider of the runner that leaves the rail end runs the release; only the first finds solid
    // disks.
    if (released > 0)
        platform::EventLog::Emit("disks_released", [&] { return platform::Json{{"count", released}}; });
}

}  // namespace Kelvra::Controller
