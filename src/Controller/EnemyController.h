#pragma once

#include "Controller/FloorContacts.h"
#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/scene/Animator.h"

namespace platform {
class BoxCollider;
class RigidBody;
}  // namespace platform

namespace Kelvra::Controller {

// The rival runner: races beside the player, pushed by forces, with an umbrella that opens and closes
// every four seconds. Open, it lifts the rival and catches the wind of fans; closed, rain slows it.
class EnemyController : public platform::Component {
public:
    // Forward regulation: pushed on up to this forward speed, held back above it.
    static constexpr float TARGET_SPEED = 10.0f;
    static constexpr platform::Vec3 PUSH_FORCE{0, 0, 9};
    static constexpr platform::Vec3 BRAKE_FORCE{0, 0, -5};
    static constexpr platform::Vec3 UMBRELLA_LIFT{0, 40, 0};
    static constexpr platform::Vec3 FAN_IMPULSE{0, 8, 0};
    static constexpr platform::Vec3 FAN_DOWN_IMPULSE{0, -12, 0};
    // A head wind stops pushing below this forward speed, a tail wind above the next, rain below the last.
    static constexpr float HEAD_WIND_MIN_SPEED = -8.0f;
    static constexpr platform::Vec3 HEAD_WIND_FORCE{0, 0, -12};
    static constexpr float TAIL_WIND_MAX_SPEED = 20.0f;
    static constexpr platform::Vec3 TAIL_WIND_FORCE{0, 0, 12};
    static constexpr float RAIN_MIN_SPEED = 2.0f;
    static constexpr platform::Vec3 RAIN_FORCE{0, 0, -20};
    static constexpr double UMBRELLA_SECONDS = 4.0;
    static constexpr platform::Vec3 OPEN_COLLIDER_SIZE{1.9f, 1, 1};
    static constexpr platform::Vec3 CLOSED_COLLIDER_SIZE{1, 1, 1};

    platform::Handle<platform::Animator> PlayerAnimator;
    platform::Handle<platform::Animator> PlayerUmbrellaAnimator;
    bool isOpenUmbrella = true;
    bool startGame = false;

    template <class B>
    static void Reflect(B& type) {
        type.Field("PlayerAnimator", &EnemyController::PlayerAnimator);
        type.Field("PlayerUmbrellaAnimator", &EnemyController::PlayerUmbrellaAnimator);
    }

    void OnFrame() override;
    void OnCollisionBegin(const platform::Collision& collision) override;
    void OnCollisionEnd(const platform::Collision& collision) override;
    void OnTriggerBegin(platform::Collider& other) override;
    void OnTriggerContinue(platform::Collider& other) override;

    platform::Sequence FirstOpenUmbrella();
    platform::Sequence CloseUmbrella();
    platform::Sequence OpenUmbrella();

    // Waiting before the run, Racing during it, Stopped once it is over.
    const char* LifecycleState() const;

private:
    platform::RigidBody* Body() const;
    void SetUmbrella(bool open);
    void AddImpulse(const platform::Vec3& impulse, const char* tag);
    static void Fire(const platform::Handle<platform::Animator>& animator, const char* trigger);

    FloorContacts floors_;
};

}  // namespace Kelvra::Controller
