#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Controller/PlayerController.h"
#include "DiskController.h"
#include "game/run/RunWorld.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace disktest {

// The real main scene with stage 1; disks from the real template are placed far below the course, so only
// the contacts a test delivers (or places for the physics) reach them.
class DiskFixture : public ::testing::Test {
protected:
    static constexpr float kFarBelow = -1000.0f;

    // The scene's components start in the first frame; the runner then clears the disk counts.
    void SetUp() override { world.Frames(2); }

    Kelvra::Controller::PlayerController& Runner() { return *world.Runner(); }
    // Each disk apart from the others unless a place is given.
    DiskController& Disk(const std::string& name, std::optional<platform::Vec3> at = std::nullopt) {
        platform::GameObject* object = &Need(platform::Instantiate("Prefabs/Disk", nullptr), "a disk");
        object->SetName(name);
        object->transform().SetPosition(
            at.value_or(platform::Vec3(-200.0f + 5.0f * placed_++, kFarBelow, 0)));
        return Need(object->GetComponent<DiskController>(), "the disk controller");
    }
    platform::BoxCollider& Thing(const std::string& tag, bool trigger = true) {
        platform::GameObject& object = world.engine->CreateObject(tag);
        object.SetTag(tag);
        object.transform().SetPosition({50, kFarBelow, 0});
        auto& collider = object.AddComponent<platform::BoxCollider>();
        collider.SetIsTrigger(trigger);
        return collider;
    }
    platform::GameObject& Container(bool left) {
        return *world.engine->FindWithTag(left ? DiskController::LEFT_CONTAINER_TAG
                                               : DiskController::RIGHT_CONTAINER_TAG);
    }
    platform::BoxCollider& Collider(DiskController& disk) {
        return Need(disk.GetComponent<platform::BoxCollider>(), "the disk's box");
    }
    platform::RigidBody* Body(DiskController& disk) { return disk.GetComponent<platform::RigidBody>(); }
    void Collect(DiskController& disk) { disk.OnTriggerBegin(Thing("ball")); }
    int Left() { return world.Player().CurrentLeftOwnDiskCount(); }
    int Right() { return world.Player().CurrentRightOwnDiskCount(); }
    void StartRun() {
        world.Tap();
        ASSERT_TRUE(AppUtil::IS_PLAYING);
    }

    runtest::RunWorld world;

private:
    int placed_ = 0;
};

}  // namespace disktest
