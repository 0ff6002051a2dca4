#pragma once

#include <cstdint>

#include "Controller/CameraController.h"
#include "Dialogs/DialogId.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace Kelvra::Controller {

// The runner: starts the run on a released tap, pushes itself forward and ends the run at the goal
// block (won) or the end wall (lost).
class PlayerController : public platform::Component {
public:
    // The push stops as soon as the forward speed exceeds this.
    static constexpr float MAX_PUSH_SPEED = 16.0f;
    static constexpr platform::Vec3 PUSH_FORCE{0, 0, 100};
    static constexpr const char* FALLBACK_STAGE = "Stage/Stage_1";

    platform::Handle<CameraController> cameraController;
    platform::Handle<platform::GameObject> playerParentObject;
    platform::Handle<platform::GameObject> PlayerGameObject;
    platform::Handle<platform::GameObject> plusOneCount;
    platform::Handle<platform::GameObject> LeftArmGameObject;
    platform::Handle<platform::GameObject> RightArmGameObject;
    platform::Handle<platform::GameObject> currentLevel;
    platform::Handle<platform::Animator> PlayerAnimator;
    platform::Handle<platform::GameObject> GlindEffectLeft;
    platform::Handle<platform::GameObject> GlindEffectRight;
    std::int32_t enemyReward = 0;
    platform::Handle<platform::GameObject> currentStage;

    template <class B>
    static void Reflect(B& type) {
        type.Field("cameraController", &PlayerController::cameraController);
        type.Field("playerParentObject", &PlayerController::playerParentObject);
        type.Field("PlayerGameObject", &PlayerController::PlayerGameObject);
        type.Field("plusOneCount", &PlayerController::plusOneCount);
        type.Field("LeftArmGameObject", &PlayerController::LeftArmGameObject);
        type.Field("RightArmGameObject", &PlayerController::RightArmGameObject);
        type.Field("currentLevel", &PlayerController::currentLevel);
        type.Field("PlayerAnimator", &PlayerController::PlayerAnimator);
        type.Field("GlindEffectLeft", &PlayerController::GlindEffectLeft);
        type.Field("GlindEffectRight", &PlayerController::GlindEffectRight);
        type.Field("enemyReward", &PlayerController::enemyReward);
    }

    static bool IsCurrentDialog(Dialogs::DialogId id);

    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const platform::Collision& collision) override;
    void OnCollisionContinue(const platform::Collision& collision) override;
    void OnCollisionEnd(const platform::Collision& collision) override;
    void OnTriggerBegin(platform::Collider& other) override;
    void OnTriggerEnd(platform::Collider& other) override;

    void setStage();
    void SetTouchBegan();
    void SetTouchEnded();
    void StartGame();
    void EndGame();

    platform::Sequence ReachedGoalArea();
    platform::Sequence HitGoalBlock();
    platform::Sequence HitEndWall();
    platform::Sequence EndWithoutStage();

    // Disks and aiming; their rules come with the disks.
    platform::Sequence AimOperation();
    void CorrectDisk();
    void CameraFoV();
    void ReleaseDisksFromRails();

private:
    void PushForward();
    void FireTrigger(const char* trigger);
    void PlayGrind(const platform::Handle<platform::GameObject>& effect);
    void StopGrind(const platform::Handle<platform::GameObject>& effect);
    // Accepted touches reach the runner while no dialog, or only the top dialog, is current.
    static bool TouchReachesRunner();
    static bool ConsumeTapGuard();
    // A touch whose press went to an interface button is the button's, accepted or not.
    static bool PressWentToButton();
};

}  // namespace Kelvra::Controller
