/*
 * Takes a disk from spinning loose on the course, through a place in one of the runner's two
 * stacks, to being thrown off and destroyed. Trigger contacts drive each change, and isCorrected
 * divides the loose stage from what follows. The disks share the left and right counts in the
 * player record: collecting reads them to choose an arm and a slot, then raises one, and breaking
 * lowers the count of the arm the disk hung on. That arm is known only from the disk's parent, so
 * parent and count have to change together.
 */
#include "DiskController.h"

#include <string>
#include <string_view>

#include "Controller/CameraShake.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

// Null when there is no manager or no record. Collecting then leaves the disk loose, while
// breaking still throws it but changes no count.
Kelvra::Model::Player* Record() {
    Kelvra::Manager::PlayerDataManager* data = Kelvra::Manager::PlayerDataManager::Instance();
    return data ? data->player.Get() : nullptr;
}

// Called after the counts have been changed, so the events carry the new totals.
platform::Json Counts(const Kelvra::Model::Player& player) {
    return platform::Json{{"left", player.CurrentLeftOwnDiskCount()},
                          {"right", player.CurrentRightOwnDiskCount()}};
}

}  // namespace

void DiskController::OnFrame() {
    // The angle is per frame, not per second: 1.5 degrees at 60 frames a second is 90 degrees a
    // second, and half that at 30.
    static const platform::Quat spin = platform::EulerToQuat({0, SPIN_DEGREES_PER_FRAME, 0});  // every frame alike
    // A collected disk never spins again, even once broken off: its frames have nothing more to do.
    if (isCorrected) {
        SleepFrames();
        return;
    }
    transform().Rotate(spin);
}

// Each tag is compared on its own, in this order; the run flags play no part.
void DiskController::OnTriggerBegin(platform::Collider& other) {
    const platform::GameObject& object = other.gameObject();
    // Corrected does nothing for a disk already collected, so these two calls need no check of
    // their own. The three below act only after collection.
    if (object.CompareTag("ball")) Corrected();
    if (object.CompareTag("Disk")) Corrected();
    if (object.CompareTag("Gate") && isCorrected) BreakDisk();
    if (object.CompareTag("LeftRail") && isCorrected) TurnSolid();
    if (object.CompareTag("RightRail") && isCorrected) TurnSolid();
}

void DiskController::Corrected() {
    // A stacked disk can go on touching other disks; without this return each contact would count
    // it again and move it to a new slot.
    if (isCorrected) return;
    Kelvra::Model::Player* player = Record();
    const std::int32_t left = player ? player->CurrentLeftOwnDiskCount() : 0;
    const std::int32_t right = player ? player->CurrentRightOwnDiskCount() : 0;
    // With 2 on each arm the disk goes right into slot 2. The counts are then 2 and 3, so the next
    // one goes left, also into slot 2.
    const bool toLeft = left < right;
    platform::GameObject* container =
        platform::FindWithTag(toLeft ? LEFT_CONTAINER_TAG : RIGHT_CONTAINER_TAG);
    if (!player || !container) {
        // A half-done collect would leave a disk without a body that no arm holds: stay loose instead.
        if (!reportedCannotCollect_)
            platform::Log::Error("disk '{}' cannot be collected: {}", gameObject().Path(),
                                 player ? std::string("no object is tagged ") +
                                              (toLeft ? LEFT_CONTAINER_TAG : RIGHT_CONTAINER_TAG)
                                        : std::string("the scene has no player record"));
        reportedCannotCollect_ = true;
        return;
    }
    isCorrected = true;
    // With no body of its own, the disk is carried by its parent instead of being moved by
    // physics.
    if (auto* body = GetComponent<platform::RigidBody>()) platform::Destroy(*body);
    std::int32_t slot = 0;
    if (toLeft) {
        player->SetCurrentLeftOwnDiskCount(left + 1);
        // The count before the increase is the slot, so the first disk sits at 0 and the third at
        // 2 * 0.7 = 1.4 along the container's z axis.
        slot = left;
    } else {
        player->SetCurrentRightOwnDiskCount(right + 1);
        slot = right;
    }
    // Parenting comes first because the rotation and position set next are relative to the
    // container.
    gameObject().SetParent(container, true);
    transform().SetLocalEulerAngles(STACKED_ROTATION);
    transform().SetLocalPosition({0, 0, SLOT_SPACING * static_cast<float>(slot)});
    if (auto* effect = GetComponent<platform::ParticleEffect>()) effect->Play();
    platform::EventLog::Emit("disk_collected", [&] {
        platform::Json fields{
            {"name", gameObject().Name()}, {"arm", toLeft ? "left" : "right"}, {"slot", slot}};
        fields.update(Counts(*player));
        return fields;
    });
}

void DiskController::BreakDisk() {
    Kelvra::Model::Player* player = Record();
    // Read before the disk is detached below, since the parent's tag is the only record of which
    // arm held it. A second break finds no container as parent, keeps "none" and lowers no count.
    const platform::GameObject* parent = gameObject().Parent();
    const char* arm = "none";
    if (player && parent && parent->CompareTag(LEFT_CONTAINER_TAG)) {
        arm = "left";
        player->SetCurrentLeftOwnDiskCount(player->CurrentLeftOwnDiskCount() - 1);
        // A count already at 0 would drop to -1 here, and a negative count would give the next
        // disk a slot behind the container's origin.
        if (player->CurrentLeftOwnDiskCount() <= 0) player->SetCurrentLeftOwnDiskCount(0);
    } else if (player && parent && parent->CompareTag(RIGHT_CONTAINER_TAG)) {
        arm = "right";
        player->SetCurrentRightOwnDiskCount(player->CurrentRightOwnDiskCount() - 1);
        if (player->CurrentRightOwnDiskCount() <= 0) player->SetCurrentRightOwnDiskCount(0);
    }
    gameObject().SetParent(nullptr, true);

    // A disk broken again keeps its one body and is pushed once more.
    auto* body = GetComponent<platform::RigidBody>();
    if (!body) body = &gameObject().AddComponent<platform::RigidBody>();
    // As a trigger the disk would pass through whatever it meets; solid, it can bounce and come to
    // rest.
    if (auto* collider = GetComponent<platform::BoxCollider>()) collider->SetIsTrigger(false);
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    const float x = platform::Random::Range(-BREAK_FORCE_XY, BREAK_FORCE_XY);
    const float y = platform::Random::Range(-BREAK_FORCE_XY, BREAK_FORCE_XY);
    // The z force runs from 0 to 50 while x and y run from -100 to 100, so a disk can fly to
    // either side but is not pushed towards negative z.
    const float z = platform::Random::Range(0.0f, BREAK_FORCE_Z_MAX);
    body->AddForce({x, y, z}, platform::ForceMode::Force);
    StartSequence("DestroyObject", DestroyObject());
    // Only a disk knocked off the arms is felt; one broken before it was carried is scenery.
    if (std::string_view(arm) != "none") Kelvra::Controller::CameraShake::Impact("disk_broken", GATE_IMPACT, GATE_IMPACT_SECONDS);
    platform::EventLog::Emit("disk_broken", [&] {
        platform::Json fields{{"name", gameObject().Name()}, {"arm", arm}};
        if (player) fields.update(Counts(*player));
        return fields;
    });
}

void DiskController::TurnSolid() {
    auto* collider = GetComponent<platform::BoxCollider>();
    // A disk that is already solid stops here, so touching further rails emits no more events.
    if (!collider || !collider->IsTrigger()) return;
    collider->SetIsTrigger(false);
    platform::EventLog::Emit("disk_solid", [&] { return platform::Json{{"name", gameObject().Name()}}; });
}

platform::Sequence DiskController::DestroyObject() {
    co_await platform::WaitSeconds(DESTROY_SECONDS);
    // Emitted before the destruction because the event reads the object's name.
    platform::EventLog::Emit("disk_destroyed", [&] { return platform::Json{{"name", gameObject().Name()}}; });
    platform::Destroy(gameObject());
}
