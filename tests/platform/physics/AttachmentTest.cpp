/*
 * Checks which body a collider counts for and which objects hear of its contacts. A collider on a
 * child without a body of its own belongs to an ancestor's body, and contact events go to both the
 * collider's object and the body's. Each test builds a small scene, lets contact logs record lines
 * such as "runner: trigger begin coin", runs fixed steps and counts those lines. Later tests
 * change the attachment while contacts are open, some of them from inside a contact hook.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

TEST(PhysicsAttachment, TriggerOnAChildOfABodyReportsToTheChildAndTheBody) {
    PhysicsScene scene;
    GameObject& runner = scene.Object("runner", Vec3(0));
    scene.Body(runner);
    scene.Log(runner);
    GameObject& ball = scene.Object("ball", Vec3(0, 0, 1), &runner);
    scene.Box(ball, Vec3(1), true);
    scene.Log(ball);
    GameObject& coin = scene.Object("coin", Vec3(0, 0, 5));
    scene.Box(coin, Vec3(0.5f), true);
    scene.Log(coin);

    // The ball's front starts at z 1.5 and the coin spans 4.75 to 5.25. Contact begins after 3.25
    // units of travel and ends after 4.75, when the ball's back at 0.5 clears the coin, so the
    // steps must cover more than that.
    runner.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 5));
    scene.Steps(50);
    EXPECT_EQ(scene.Count("ball: trigger begin coin"), 1);
    EXPECT_EQ(scene.Count("runner: trigger begin coin"), 1);
    // The coin is told of the ball, the object that holds the collider, and not of the runner that
    // holds the body.
    EXPECT_EQ(scene.Count("coin: trigger begin ball"), 1);
    EXPECT_EQ(scene.Count("runner: trigger end coin"), 1);
    // The trigger moved with its body's object.
    EXPECT_NEAR(ball.transform().Position().z, 1 + 5 * 50 * platform::Time::kFixedDeltaTime, 1e-3f);
}

// A runner whose only solid box sits on a child at its side, above a rail.
struct RailScene : PhysicsScene {
    // The runner can be created in the initializer list because the PhysicsScene base is already
    // built by then.
    RailScene(bool diskStartsAsTrigger) : runner(Object("runner", Vec3(0, 1.5f, 0))) {
        RigidBody& body = Body(runner, false, true);
        // The disk rests on the rail 2 units to the side of the runner, and that off-centre
        // support would otherwise tip the body over.
        body.SetFreezeRotation(true);
        Log(runner);
        // The position is in world space despite the parent: disk and runner both start at height
        // 1.5 and so settle at the same height.
        disk = &Object("disk", Vec3(2, 1.5f, 0), &runner);
        diskBox = &Box(*disk, Vec3(1, 0.2f, 1), diskStartsAsTrigger);
        Log(*disk);
        GameObject& rail = Object("rail", Vec3(2, 0, 0));
        rail.SetTag("LeftRail");
        Box(rail, Vec3(0.5f, 1, 20));
    }
    GameObject& runner;
    GameObject* disk = nullptr;
    BoxCollider* diskBox = nullptr;
};

TEST(PhysicsAttachment, BodyWhoseChildColliderRestsOnARailIsCarried) {
    RailScene scene(false);
    scene.Steps(150);
    // Rail top at 0.5, the disk's half height 0.1.
    EXPECT_NEAR(scene.disk->transform().Position().y, 0.6f, 0.02f);
    EXPECT_NEAR(scene.runner.transform().Position().y, 0.6f, 0.02f);
    EXPECT_EQ(scene.Count("runner: collision begin rail"), 1);
    EXPECT_EQ(scene.Count("disk: collision begin rail"), 1);
    EXPECT_EQ(scene.Count("runner: collision end rail"), 0);
    // Together with the missing end event this shows one steady contact rather than a bounce that
    // begins again and again.
    EXPECT_GT(scene.Count("runner: collision continue rail"), 100);
    auto& log = *scene.runner.GetComponent<ContactLog>();
    ASSERT_FALSE(log.lastPoints.empty());
    for (const Vec3& point : log.lastPoints) {
        EXPECT_NEAR(point.y, 0.5f, 0.02f);
        // The rail is 0.5 wide around x 2 and narrower than the disk, so contact points lie
        // between 1.75 and 2.25, with 0.01 to spare.
        EXPECT_NEAR(point.x, 2.0f, 0.26f);
    }
}

TEST(PhysicsAttachment, TriggerSwitchedToSolidInMidContactCarriesTheBody) {
    RailScene scene(true);
    auto& diskLog = *scene.disk->GetComponent<ContactLog>();
    BoxCollider* box = scene.diskBox;
    // Turns the box solid from inside the event that reports its overlap with the rail, while that
    // trigger contact is still open.
    diskLog.onTriggerBegin = [box](Collider& other) {
        if (other.gameObject().CompareTag("LeftRail")) box->SetIsTrigger(false);
    };
    scene.Steps(200);
    EXPECT_EQ(scene.Count("disk: trigger begin rail"), 1);
    // The change of kind closes the trigger contact and opens a collision in its place, so each is
    // reported once.
    EXPECT_EQ(scene.Count("disk: trigger end rail"), 1);
    EXPECT_EQ(scene.Count("disk: collision begin rail"), 1);
    EXPECT_EQ(scene.Count("disk: collision end rail"), 0);
    // The trigger overlapped the rail a little; the solid box then rests on top of it.
    EXPECT_NEAR(scene.runner.transform().Position().y, 0.6f, 0.05f);
    // The disk sits at the runner's height, so this proves it was pushed out above the rail top
    // and did not sink through.
    EXPECT_GT(scene.runner.transform().Position().y, 0.5f);
}

TEST(PhysicsAttachment, ChildWhoseBodyIsRemovedJoinsItsAncestorsBodyFromTheNextStep) {
    PhysicsScene scene;
    GameObject& runner = scene.Object("runner", Vec3(0));
    RigidBody& runnerBody = scene.Body(runner);
    scene.Box(runner, Vec3(0.5f));
    scene.Log(runner);
    GameObject& disk = scene.Object("disk", Vec3(0, 0, 1.5f), &runner);
    scene.Box(disk, Vec3(0.5f));
    RigidBody& diskBody = scene.Body(disk);
    GameObject& wall = scene.Object("wall", Vec3(0, 0, 3));
    scene.Box(wall, Vec3(5, 5, 0.5f));

    scene.Steps(1);
    // The removal is deferred, so the disk still has its own body until the following step has
    // run.
    platform::Destroy(diskBody);
    scene.Steps(1);
    EXPECT_EQ(disk.GetComponent<RigidBody>(), nullptr);
    runnerBody.SetVelocity(Vec3(0, 0, 2));
    scene.Steps(100);
    // The disk's box now collides for the runner and stops it at the wall.
    EXPECT_EQ(scene.Count("runner: collision begin wall"), 1);
    // The wall's near face is at 2.75 and the disk's box reaches 0.25 ahead of its centre, so the
    // disk stops at 2.5. The runner, 1.5 behind, stops at 1.0, where its own box is still far from
    // the wall.
    EXPECT_NEAR(disk.transform().Position().z, 3 - 0.25f - 0.25f, 0.03f);
    EXPECT_NEAR(runner.transform().Position().z, 1.0f, 0.03f);
}

TEST(PhysicsAttachment, CollectedDiskMovesWithTheRunnerAndReportsToBoth) {
    PhysicsScene scene;
    GameObject& runner = scene.Object("runner", Vec3(0));
    RigidBody& runnerBody = scene.Body(runner);
    scene.Box(runner);
    scene.Log(runner);
    GameObject& container = scene.Object("container", Vec3(1, 0, 0), &runner);
    GameObject& disk = scene.Object("disk", Vec3(0, 0, 0.5f));
    scene.Body(disk, true);
    scene.Box(disk, Vec3(0.5f), true);
    scene.Log(disk);
    // Beside the runner's own box, in the path of the container.
    GameObject& gate = scene.Object("gate", Vec3(1.5f, 0, 6));
    scene.Box(gate, Vec3(0.8f, 3, 0.2f), true);

    scene.Steps(1);
    EXPECT_EQ(scene.Count("disk: trigger begin runner"), 1);
    // What collecting does: the disk loses its body and goes under the runner's container.
    platform::Destroy(*disk.GetComponent<RigidBody>());
    disk.SetParent(&container, false);
    disk.transform().SetLocalPosition(Vec3(0));
    runnerBody.SetVelocity(Vec3(0, 0, 4));
    scene.Steps(100);
    // The container has no z offset from the runner and the disk sits at the container's origin,
    // so the two depths must agree.
    EXPECT_NEAR(disk.transform().Position().z, runner.transform().Position().z, 1e-4f);
    EXPECT_EQ(scene.Count("disk: trigger begin gate"), 1);
    EXPECT_EQ(scene.Count("runner: trigger begin gate"), 1);
    // A collider never meets another of its own body.
    EXPECT_EQ(scene.Count("disk: trigger end runner"), 1);
    EXPECT_EQ(scene.Count("disk: trigger begin runner"), 1);
}

struct DestroyCase {
    const char* name;
    bool immediate;
};

TEST(PhysicsAttachment, DestroyingAColliderInsideItsOwnContactHookEndsItsContacts) {
    for (const DestroyCase c :
         {DestroyCase{"at the end of the frame", false}, DestroyCase{"at once", true}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject& block = scene.Object("block", Vec3(0));
        BoxCollider& blockBox = scene.Box(block, Vec3(1), true);
        ContactLog& blockLog = scene.Log(block);
        int hits = 0;
        blockLog.onTriggerBegin = [&](Collider&) {
            ++hits;
            if (c.immediate) {
                scene.engine.DestroyImmediate(blockBox);
            } else {
                platform::Destroy(blockBox);
            }
        };
        // Both disks start at the same place, so they reach the block in the same step. Their
        // front at -0.95 has 0.45 to go to the block's face at -0.5, which the fifth move of 0.1
        // crosses.
        for (const char* name : {"disk1", "disk2"}) {
            GameObject& disk = scene.Object(name, Vec3(0, 0, -1.2f));
            scene.Box(disk, Vec3(0.5f), true);
            scene.Body(disk, true);
            scene.Log(disk);
        }
        // Thirty moves carry the disks 3 units, right through the block and out behind it. Had its
        // collider stayed, continue and end events would have been logged.
        for (int i = 0; i < 30; ++i) {
            for (const char* name : {"disk1", "disk2"})
                scene.engine.Find(name)->transform().Translate(Vec3(0, 0, 0.1f));
            scene.Steps(1);
        }
        EXPECT_EQ(block.GetComponent<BoxCollider>(), nullptr);
        // Deferred, both disks entering in the same step are handled; at once, the second finds it gone.
        EXPECT_EQ(hits, c.immediate ? 1 : 2);
        EXPECT_EQ(scene.Count("block: trigger continue disk1") + scene.Count("block: trigger continue disk2"),
                  0);
        EXPECT_EQ(scene.Count("disk1: trigger continue block"), 0);
        // A contact whose collider is destroyed is dropped without an end event.
        EXPECT_EQ(scene.Count("disk1: trigger end block"), 0);
    }
}

TEST(PhysicsAttachment, HookThatRemovesItsBodyAndThrowsLeavesTheStepIntact) {
    PhysicsScene scene;
    GameObject& disk = scene.Object("disk", Vec3(0));
    scene.Box(disk, Vec3(1), true);
    scene.Body(disk, true);
    ContactLog& log = scene.Log(disk);
    // Swaps the body for a new one and then throws, all while the step is still handing out this
    // contact.
    log.onTriggerBegin = [&](Collider&) {
        scene.engine.DestroyImmediate(*disk.GetComponent<RigidBody>());
        // Without gravity the new body stays inside the overlap for the remaining steps.
        disk.AddComponent<RigidBody>().SetUseGravity(false);
        throw std::runtime_error("hook failed");
    };
    GameObject& other = scene.Object("other", Vec3(0.5f, 0, 0));
    scene.Box(other);
    scene.Log(other);
    scene.Steps(3);
    // The new body takes over the open contact, so no second begin is reported.
    EXPECT_EQ(scene.Count("disk: trigger begin other"), 1);
    EXPECT_EQ(scene.Count("other: trigger begin disk"), 1);
    // Three steps give one begin and two continues, so the exception cost the other object no
    // event.
    EXPECT_EQ(scene.Count("other: trigger continue disk"), 2);
    EXPECT_TRUE(scene.LoggedWith("hook failed"));
}

}  // namespace
}  // namespace physics_test
