#pragma once

#include <cstdint>

#include "Controller/CameraController.h"
#include "Controller/FloorContacts.h"
#include "Dialogs/DialogId.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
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
    // Aiming: moving the finger up by 2 pixels raises the arms by 1 degree, between 0 and 90.
    static constexpr float AIM_DEGREES_PER_PIXEL = 0.5f;
    static constexpr float MIN_ARM_ANGLE = 0.0f;
    static constexpr float MAX_ARM_ANGLE = 90.0f;
    static constexpr float GOAL_ARM_ANGLE = 60.0f;
    // The goal's shake and flash: the run's biggest moment.
    static constexpr float GOAL_IMPACT = 1.0f;
    static constexpr float GOAL_IMPACT_SECONDS = 0.45f;
    // The plus-one indicator rises from -88 to -48 and fades out.
    static constexpr float PLUS_ONE_START_Y = -88.0f;
    static constexpr float PLUS_ONE_RISE = 40.0f;
    static constexpr float PLUS_ONE_SECONDS = 0.6f;
    // The field of view widens by 4 degrees a disk once the larger stack holds more than 3.
    static constexpr float BASE_FIELD_OF_VIEW = 70.0f;
    static constexpr float MAX_FIELD_OF_VIEW = 100.0f;
    static constexpr float FIELD_OF_VIEW_PER_DISK = 4.0f;
    static constexpr std::int32_t DISKS_BEFORE_WIDENING = 3;
    static constexpr float FIELD_OF_VIEW_SECONDS = 0.3f;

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

    // Disks and aiming.
    platform::Sequence AimOperation();
    void CorrectDisk();
    void CameraFoV();
    void ReleaseDisksFromRails();

    // The angle last applied to the arms, where the next touch starts aiming from.
    float ArmAngle() const { return armAngle_; }
    // How many times a drag has changed the arms' angle since the scene started.
    std::uint64_t ArmMoveCount() const { return armMoves_; }
    // An angle within 0 and 90; anything not above 0, NaN included, becomes 0.
    static float ClampArmAngle(float degrees);
    static float FieldOfViewFor(std::int32_t largerStack);
    // How far an arm is raised above the horizontal, in signed degrees, read from its local rotation.
    static float RaisedAngleOf(const platform::GameObject& arm, bool isLeftArm);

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
    void ApplyArmAngle(float degrees);
    platform::Camera* MainCamera() const;

    float armAngle_ = MIN_ARM_ANGLE;
    std::uint64_t armMoves_ = 0;

    FloorContacts floors_;
};

}  // namespace Kelvra::Controller
