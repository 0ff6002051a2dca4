/*
 * Drives the rival by forces while the shared AppUtil flags say that the run is on. The first
 * playing frame starts the running animation and an umbrella cycle of sequences that start one
 * another. The cycle sets isOpenUmbrella, which the frame step and the trigger hooks read to
 * choose lift, fan, wind or rain. Floor contacts go through FloorContacts, so the animations
 * change on a real landing or take-off.
 */
#include "Controller/EnemyController.h"

#include "AppUtil.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace Kelvra::Controller {

platform::RigidBody* EnemyController::Body() const {
    return GetComponent<platform::RigidBody>();
}

void EnemyController::Fire(const platform::Handle<platform::Animator>& animator, const char* trigger) {
    // A missing animator skips only its own trigger; the race goes on.
    if (platform::Animator* target = animator.Get()) target->SetTrigger(trigger);
}

const char* EnemyController::LifecycleState() const {
    // Tested first because startGame stays true once set and would still give "Racing" after the
    // end.
    if (AppUtil::IS_GAMEOVER) return "Stopped";
    return startGame ? "Racing" : "Waiting";
}

void EnemyController::OnFrame() {
    if (AppUtil::IS_GAMEOVER) return;
    // startGame is set once and not cleared here, so the animation and the umbrella cycle start a
    // single time, on the first frame that finds play begun.
    if (AppUtil::IS_PLAYING && !startGame) {
        startGame = true;
        Fire(PlayerAnimator, "StartRunning");
        StartSequence("FirstOpenUmbrella", FirstOpenUmbrella());
    }
    if (!AppUtil::IS_PLAYING) return;
    platform::RigidBody* body = Body();
    if (!body) return;
    // The choice is made anew each frame: at exactly 10 the rival is still pushed with 9, at 10.1
    // it is held back with -5, so its speed settles around the target.
    body->AddForce(body->Velocity().z <= TARGET_SPEED ? PUSH_FORCE : BRAKE_FORCE);
    if (isOpenUmbrella) body->AddForce(UMBRELLA_LIFT);
}

void EnemyController::OnCollisionBegin(const platform::Collision& collision) {
    const platform::GameObject* other = collision.gameObject.Get();
    if (!other) return;
    // Floors are counted outside the run too, so a rival that waits on one is known to stand.
    const bool landed = other->CompareTag("floor") && floors_.Begin(collision);
    if (!AppUtil::IS_PLAYING) return;
    if (landed) Fire(PlayerAnimator, "StartRunning");
    if (other->CompareTag("Pole")) Fire(PlayerAnimator, "StopRunning");
}

void EnemyController::OnCollisionEnd(const platform::Collision& collision) {
    const platform::GameObject* other = collision.gameObject.Get();
    if (!other) return;
    // End runs ahead of the play check to keep the floor list right outside the run; the tag test
    // before it keeps poles and other objects out of the list.
    const bool tookOff = other->CompareTag("floor") && floors_.End(collision);
    if (!AppUtil::IS_PLAYING) return;
    if (tookOff) Fire(PlayerAnimator, "InAir");
    if (other->CompareTag("Pole")) Fire(PlayerAnimator, "StartRunning");
}

void EnemyController::OnTriggerBegin(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    const platform::GameObject& zone = other.gameObject();
    // The goal clears the player's outcome; whichever ending the runner reaches writes it again last.
    if (zone.CompareTag("Goal") && AppUtil::IS_PLAYER_WON && !AppUtil::IS_GAMEOVER)
        AppUtil::IS_PLAYER_WON = false;
    // The umbrella's state on entry decides, and the push comes as one impulse instead of a
    // lasting force.
    if (zone.CompareTag("Fan") && isOpenUmbrella) AddImpulse(FAN_IMPULSE, "Fan");
    if (zone.CompareTag("FanDown") && isOpenUmbrella) AddImpulse(FAN_DOWN_IMPULSE, "FanDown");
}

void EnemyController::OnTriggerContinue(platform::Collider& other) {
    if (!AppUtil::IS_PLAYING) return;
    platform::RigidBody* body = Body();
    if (!body) return;
    const platform::GameObject& zone = other.gameObject();
    const float vz = body->Velocity().z;
    if (zone.CompareTag("FanAgainst") && isOpenUmbrella && vz >= HEAD_WIND_MIN_SPEED)
        body->AddForce(HEAD_WIND_FORCE);
    if (zone.CompareTag("FanToward") && isOpenUmbrella && vz <= TAIL_WIND_MAX_SPEED)
        body->AddForce(TAIL_WIND_FORCE);
    // The speed limit ends the slowing before the rival is driven backwards: closed at vz = 5 it
    // gets -20, at 1.9 nothing.
    if (zone.CompareTag("RainArea") && !isOpenUmbrella && vz >= RAIN_MIN_SPEED) body->AddForce(RAIN_FORCE);
}

void EnemyController::AddImpulse(const platform::Vec3& impulse, const char* tag) {
    platform::RigidBody* body = Body();
    // Without a body the event is left out too, so a reported impulse was really applied.
    if (!body) return;
    body->AddForce(impulse, platform::ForceMode::Impulse);
    platform::EventLog::Emit("rival_impulse", [&] { return platform::Json{{"tag", tag}}; });
}

// Keeps flag and collider in step: the flag selects the forces, and the box is 1.9 wide along x
// when open, 1 when closed. Without a box the flag still changes.
void EnemyController::SetUmbrella(bool open) {
    isOpenUmbrella = open;
    if (auto* box = GetComponent<platform::BoxCollider>())
        box->SetSize(open ? OPEN_COLLIDER_SIZE : CLOSED_COLLIDER_SIZE);
    platform::EventLog::Emit("umbrella", [&] { return platform::Json{{"open", open}}; });
}

// The cycle ignores the run flags: it goes on after the run while the scene lives.
platform::Sequence EnemyController::FirstOpenUmbrella() {
    // No trigger: the umbrella starts in its open pose.
    SetUmbrella(true);
    co_await platform::WaitSeconds(UMBRELLA_SECONDS);
    // Hands over to a new sequence instead of looping. From here closing and opening start each
    // other, each lasting four seconds, so a full cycle takes eight.
    StartSequence("CloseUmbrella", CloseUmbrella());
}

platform::Sequence EnemyController::CloseUmbrella() {
    Fire(PlayerUmbrellaAnimator, "CloseUmbrella");
    SetUmbrella(false);
    co_await platform::WaitSeconds(UMBRELLA_SECONDS);
    StartSequence("OpenUmbrella", OpenUmbrella());
}

platform::Sequence EnemyController::OpenUmbrella() {
    Fire(PlayerUmbrellaAnimator, "OpenUmbrella");
    SetUmbrella(true);
    co_await platform::WaitSeconds(UMBRELLA_SECONDS);
    StartSequence("CloseUmbrella", CloseUmbrella());
}

}  // namespace Kelvra::Controller
