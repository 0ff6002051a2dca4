/*
 * Takes a disk through its life: loose and spinning, collected onto one of the runner's two arms,
 * then broken off and destroyed two seconds later. Most tests hand a contact straight to
 * OnTriggerBegin and then read the arm counts, the disk's parent, collider and body, and the event
 * log; two tests let the physics find the contact instead. The counts live on the player and
 * decide both the arm and the slot of the next disk. Removing a body or object takes effect as
 * frames run, so the tests step the world before checking for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/disks/DiskFixture.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"

namespace {

using disktest::DiskFixture;
using platform::Json;
using platform::Vec3;

class DiskControllerTest : public DiskFixture {};

// The arm with fewer disks gets the next one, and its count before the collect becomes the slot.
TEST_F(DiskControllerTest, CollectedDisksAlternateArmsTiesGoRightAndTheSlotFollowsTheCount) {
    struct Expect {
        bool left;
        int slot;
        int leftCount, rightCount;
    };
    // For example the third row: the counts stand at 1 and 1, the tie goes right, the slot is the
    // old right count 1, so the disk sits at z 0.7 and the right count becomes 2.
    const std::vector<Expect> expected{
        {false, 0, 0, 1}, {true, 0, 1, 1}, {false, 1, 1, 2}, {true, 1, 2, 2}, {false, 2, 2, 3}};
    std::vector<DiskController*> disks;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        DiskController& disk = Disk("Disk_" + std::to_string(i));
        Collect(disk);
        disks.push_back(&disk);
        const Expect& e = expected[i];
        EXPECT_TRUE(disk.isCorrected);
        EXPECT_EQ(disk.gameObject().Parent(), &Container(e.left));
        EXPECT_EQ(disk.transform().LocalPosition(), Vec3(0, 0, 0.7f * e.slot));
        const Vec3 euler = disk.transform().LocalEulerAngles();
        EXPECT_NEAR(euler.x, 90, 1e-3);
        // Folds -360 and 360 onto 0, since either may be reported for an unturned axis.
        EXPECT_NEAR(std::fmod(euler.y + 360, 360), 0, 1e-3);
        EXPECT_NEAR(std::fmod(euler.z + 360, 360), 0, 1e-3);
        EXPECT_EQ(Left(), e.leftCount);
        EXPECT_EQ(Right(), e.rightCount);
        EXPECT_TRUE(disk.GetComponent<platform::ParticleEffect>()->IsPlaying());
        EXPECT_TRUE(Collider(disk).IsTrigger()) << "a carried disk stays a trigger";
        const Json& line = world.events.back();
        EXPECT_EQ(line["event"], "disk_collected");
        EXPECT_EQ(line["arm"], e.left ? "left" : "right");
        EXPECT_EQ(line["slot"], e.slot);
        EXPECT_EQ(line["left"], e.leftCount);
        EXPECT_EQ(line["right"], e.rightCount);
    }
    world.Frames(1);
    for (DiskController* disk : disks)
        EXPECT_EQ(Body(*disk), nullptr) << "the body goes at the end of the frame";

    // Collecting again changes nothing.
    Collect(*disks[0]);
    EXPECT_EQ(Right(), 3);
    // With 2 left and 3 right, a disk taken a second time would move to the left arm at slot 2, z
    // 1.4, so its place tells more here than the right count.
    EXPECT_EQ(disks[0]->transform().LocalPosition(), Vec3(0));
}

TEST_F(DiskControllerTest, ANewDiskTakesTheSlotOfTheCountNotTheFirstFreeOne) {
    std::vector<DiskController*> right;
    for (int i = 0; i < 6; ++i) {
        DiskController& disk = Disk("Disk_" + std::to_string(i));
        Collect(disk);
        // The disks go right, left, right and so on, so those with an even index fill right slots
        // 0, 1 and 2.
        if (i % 2 == 0) right.push_back(&disk);
    }
    ASSERT_EQ(Right(), 3);
    right[0]->OnTriggerBegin(Thing("Gate"));  // slot 0 breaks off
    EXPECT_EQ(Right(), 2);
    DiskController& next = Disk("Next");
    // The break leaves 3 left and 2 right, so the right arm is the smaller one and its count 2
    // gives z 0.7 * 2 = 1.4.
    Collect(next);
    EXPECT_EQ(next.gameObject().Parent(), &Container(false));
    EXPECT_EQ(next.transform().LocalPosition(), Vec3(0, 0, 1.4f)) << "slot 2, where a disk already sits";
}

TEST_F(DiskControllerTest, ABreakNeverLeavesACountBelowZero) {
    struct Case {
        bool left;
        int countBefore;
        int countAfter;
    };
    for (const Case& c :
         {Case{true, 3, 2}, Case{true, 1, 0}, Case{true, 0, 0}, Case{false, 0, 0}, Case{false, 2, 1}}) {
        SCOPED_TRACE(std::string(c.left ? "left " : "right ") + std::to_string(c.countBefore));
        DiskController& disk = Disk("Disk");
        // The carried state is built by hand, without a collect, so the count can be set apart
        // from the disks really on the arm, down to a disk on an arm that counts 0.
        disk.isCorrected = true;
        disk.gameObject().SetParent(&Container(c.left), true);
        if (c.left)
            world.Player().SetCurrentLeftOwnDiskCount(c.countBefore);
        else
            world.Player().SetCurrentRightOwnDiskCount(c.countBefore);
        disk.OnTriggerBegin(Thing("Gate"));
        // Just the broken disk's arm is compared, because the other arm keeps whatever an earlier
        // case left there.
        EXPECT_EQ(c.left ? Left() : Right(), c.countAfter);
        EXPECT_EQ(disk.gameObject().Parent(), nullptr);
        EXPECT_EQ(world.events.back()["arm"], c.left ? "left" : "right");
    }
}

TEST_F(DiskControllerTest, ABrokenDiskFliesFreeAndIsDestroyedTwoSecondsLater) {
    Collect(Disk("First"));
    DiskController& disk = Disk("Broken");
    // The first disk took the right arm on the tie, so this one goes left and its break must lower
    // the left count alone.
    Collect(disk);
    world.Frames(1);  // the collect's body removal takes effect
    const Vec3 before = disk.transform().Position();
    platform::Random::Seed(77);
    disk.OnTriggerBegin(Thing("Gate"));
    EXPECT_EQ(Left(), 0);
    EXPECT_EQ(Right(), 1);
    EXPECT_TRUE(disk.isCorrected) << "a broken disk stays collected";
    EXPECT_TRUE(disk.gameObject().CompareTag("Disk")) << "and keeps its tag";
    EXPECT_EQ(disk.gameObject().Parent(), nullptr);
    EXPECT_LT(glm::length(disk.transform().Position() - before), 1e-4f) << "detached in place";
    EXPECT_FALSE(Collider(disk).IsTrigger());
    // The frame above removed the body the disk came with, so one found here was added by the
    // break.
    platform::RigidBody* body = Body(disk);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    // One force, drawn x, y, z from the seeded generator.
    platform::Random::Seed(77);
    // The same seed replays the draws of the break. Separate statements fix their order, which C++
    // leaves open for the arguments of one call. Another draw between the seeding and the force
    // would shift the numbers.
    const float x = platform::Random::Range(-100.0f, 100.0f);
    const float y = platform::Random::Range(-100.0f, 100.0f);
    const float z = platform::Random::Range(0.0f, 50.0f);
    EXPECT_EQ(body->TakeMotion().force, Vec3(x, y, z));
    EXPECT_GE(z, 0.0f);

    int frames = 0;
    // The limit of 300 frames turns a disk that is not destroyed into a failed check instead of an
    // endless loop; two seconds are 120 frames at 60 a second.
    while (world.engine->Find("Broken") && frames < 300) {
        world.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1) << "destroyed two seconds after the break";
    EXPECT_GE(world.Index("disk_destroyed", {{"name", "Broken"}}), 0);
}

TEST_F(DiskControllerTest, ABrokenDiskHitAgainIsPushedAgainWithItsOneBodyAndTheFirstDestructionRemovesIt) {
    DiskController& disk = Disk("Broken");
    Collect(disk);
    world.Frames(1);
    disk.OnTriggerBegin(Thing("Gate"));
    platform::RigidBody* body = Body(disk);
    ASSERT_NE(body, nullptr);
    (void)body->TakeMotion();
    const int right = Right();
    world.Frames(60);
    disk.OnTriggerBegin(Thing("Gate"));
    EXPECT_EQ(disk.gameObject().GetComponents<platform::RigidBody>().size(), 1u);
    // The pointer dates from the first break and its force was taken then, so a force found now
    // comes from the second hit on the same body.
    EXPECT_NE(body->TakeMotion().force, Vec3(0)) << "pushed again";
    EXPECT_EQ(Right(), right);
    // 60 + 66 = 126 frames after the first break, just past its 120; a countdown restarted by the
    // second hit would run to frame 180.
    world.Frames(66);  // 2 s after the first break, not the second
    EXPECT_EQ(world.engine->Find("Broken"), nullptr);
}

TEST_F(DiskControllerTest, TwoTouchingLooseDisksCollectEachOtherThroughThePhysics) {
    DiskController& a = Disk("A", Vec3(0, DiskFixture::kFarBelow, 0));
    // At 0.4 apart the two boxes overlap, and no contact is delivered by hand. Whichever disk is
    // handled first takes the right arm, so the check adds up both counts.
    DiskController& b = Disk("B", Vec3(0.4f, DiskFixture::kFarBelow, 0));
    world.Frames(3);
    EXPECT_TRUE(a.isCorrected);
    EXPECT_TRUE(b.isCorrected);
    EXPECT_EQ(Left() + Right(), 2);
}

TEST_F(DiskControllerTest, ALooseDiskTouchingACarriedDiskIsCollectedWithoutTheRunner) {
    DiskController& carried = Disk("Carried");
    Collect(carried);
    world.Frames(2);
    const Vec3 at = carried.transform().Position();
    // Beside the carried disk, off the runner's own colliders.
    DiskController& loose = Disk("Loose", at + Vec3(0, 0, 0.3f));
    world.Frames(3);
    EXPECT_TRUE(loose.isCorrected);
    // The carried disk holds the right arm, so with 1 right and 0 left the loose one goes left.
    EXPECT_EQ(loose.gameObject().Parent(), &Container(true));
    EXPECT_EQ(Left(), 1);
}

TEST_F(DiskControllerTest, ALooseDiskIgnoresGatesRailsAndEverythingElse) {
    DiskController& disk = Disk("Loose");
    // One disk meets the whole list in turn, so it has to be still loose after each tag for the
    // next pass to mean anything.
    for (const char* tag : {"Gate", "LeftRail", "RightRail", "RailEnd", "EndWall", "floor", "Goal"}) {
        SCOPED_TRACE(tag);
        disk.OnTriggerBegin(Thing(tag));
        EXPECT_FALSE(disk.isCorrected);
        EXPECT_TRUE(Collider(disk).IsTrigger());
        EXPECT_EQ(disk.gameObject().Parent(), nullptr);
        ASSERT_NE(Body(disk), nullptr);
        EXPECT_TRUE(Body(disk)->IsKinematic());
    }
    EXPECT_EQ(Left() + Right(), 0);
    EXPECT_FALSE(world.Logged("disk_broken"));
}

TEST_F(DiskControllerTest, ACarriedDiskTurnsSolidOnEitherRailAndTheReleaseMakesItATriggerAgain) {
    for (const char* rail : {"LeftRail", "RightRail"}) {
        SCOPED_TRACE(rail);
        // The first disk lands on the right arm and touches the left rail, the second the other
        // way round: the side of the rail need not match the arm.
        DiskController& disk = Disk(std::string("On") + rail);
        Collect(disk);
        disk.OnTriggerBegin(Thing(rail));
        EXPECT_FALSE(Collider(disk).IsTrigger());
        EXPECT_GE(world.Index("disk_solid", {{"name", disk.gameObject().Name()}}), 0);
    }
    // A child of a container without a collider is passed over.
    world.engine->CreateObject("NoCollider", &Container(true));
    Runner().ReleaseDisksFromRails();
    for (bool left : {true, false}) {
        for (std::size_t i = 0; i < Container(left).ChildCount(); ++i) {
            if (auto* collider = Container(left).Child(i).GetComponent<platform::BoxCollider>()) {
                EXPECT_TRUE(collider->IsTrigger());
            }
        }
    }
    // Two disks are counted although the containers hold three children, as the one without a
    // collider does not count.
    EXPECT_GE(world.Index("disks_released", {{"count", 2}}), 0);
}

TEST_F(DiskControllerTest, OnlyALooseDiskSpins) {
    DiskController& loose = Disk("Loose");
    DiskController& carried = Disk("Carried");
    Collect(carried);
    const platform::Quat looseBefore = loose.transform().LocalRotation();
    const platform::Quat carriedBefore = carried.transform().LocalRotation();
    world.Frames(10);
    // Ten frames turn the disk 15 degrees about its own y axis, 1.5 a frame or 90 a second.
    const platform::Quat expected = looseBefore * platform::EulerToQuat({0, 15, 0});
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(loose.transform().LocalRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(carried.transform().LocalRotation(), carriedBefore)), 1.0f, 1e-6f);
}

TEST_F(DiskControllerTest, AMissingContainerIsLoggedOnceAndTheDiskStaysLoose) {
    // Without its tag the right container cannot be found, and with both counts at 0 the tie sends
    // the disk there on both attempts.
    Container(false).SetTag("Untagged");
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    DiskController& disk = Disk("Loose");
    Collect(disk);
    Collect(disk);
    EXPECT_FALSE(disk.isCorrected);
    EXPECT_EQ(Right(), 0);
    EXPECT_EQ(Left(), 0);
    EXPECT_NE(Body(disk), nullptr);
    EXPECT_EQ(disk.gameObject().Parent(), nullptr);
    int lines = 0;
    for (const std::string& line : platform::Log::Captured())
        lines += line.find("DiskContainerRight") != std::string::npos;
    EXPECT_EQ(lines, 1);
    platform::Log::CaptureForTests(false);
    EXPECT_FALSE(world.Logged("disk_collected"));
}

TEST_F(DiskControllerTest, CollectingAndBreakingNeverVibrate) {
    auto* vibrator = dynamic_cast<platform::RecordingVibrator*>(&platform::Device::Vibrator());
    ASSERT_NE(vibrator, nullptr);
    // Drops whatever was requested before, so the list holds just what the collect and the break
    // ask for.
    vibrator->Clear();
    DiskController& disk = Disk("Disk");
    Collect(disk);
    disk.OnTriggerBegin(Thing("Gate"));
    EXPECT_TRUE(vibrator->Requests().empty());
}

}  // namespace
