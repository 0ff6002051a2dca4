/*
 * Drives the runner's arms by pushed touches and checks the angle rule, the camera's field of view
 * and the plus-one indicator. A touch notes its start height and the arm angle at that moment;
 * later moves set the angle from these two, limited to 0 to 90. The number of disks on the fuller
 * arm decides how wide the view is, and collecting a disk starts both the view's tween and the
 * indicator's. Results are read from the objects as well as from the world's event log, where the
 * order and frame of an entry often matter as much as its values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/disks/DiskFixture.h"
#include "platform/scene/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TweenPath.h"

namespace {

using disktest::DiskFixture;
using Kelvra::Controller::PlayerController;
using platform::Json;

class AimingTest : public DiskFixture {
protected:
    // A press at y, held while the finger moves to each of the heights in turn, one frame each.
    void Drag(float fromY, const std::vector<float>& toY, bool release = true) {
        world.input().PushDown({540, fromY});
        world.Frames(1);
        for (float y : toY) {
            world.input().PushMove({540, y});
            world.Frames(1);
        }
        // Without the release the finger stays down, so the caller can go on moving it within the
        // same aim.
        if (release) {
            // The finger lifts at the height it last had, so the release adds no movement of its
            // own.
            world.input().PushUp({540, toY.empty() ? fromY : toY.back()});
            world.Frames(1);
        }
    }
    // Reads the angle back from the arm's real rotation, apart from the number ArmAngle() keeps,
    // so the tests can notice the two drifting apart. The flag says whether it is the left arm,
    // which is mirrored.
    float RightAngle() { return PlayerController::RaisedAngleOf(*Runner().RightArmGameObject, false); }
    float LeftAngle() { return PlayerController::RaisedAngleOf(*Runner().LeftArmGameObject, true); }
    // Counts the events of this name whose fields equal all those given; other fields are ignored.
    // A field absent from the event reads as null and so matches only an expected null.
    int Count(const std::string& event, const Json& fields = Json::object()) {
        int count = 0;
        for (const Json& line : world.events) {
            bool match = line.value("event", "") == event;
            for (auto it = fields.begin(); match && it != fields.end(); ++it)
                match = line.value(it.key(), Json()) == it.value();
            count += match;
        }
        return count;
    }
};

TEST(ArmAngleClamp, KeepsAnglesWithinZeroAndNinetyAndTurnsNaNIntoZero) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    // NaN needs its own handling, as every ordered comparison with it is false and a plain range
    // check could let it through to the arms' rotation.
    for (const Case& c :
         {Case{-5, 0}, Case{0, 0}, Case{0.5f, 0.5f}, Case{45, 45}, Case{89.9f, 89.9f}, Case{90, 90},
          Case{200, 90}, Case{-kInf, 0}, Case{kInf, 90}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PlayerController::ClampArmAngle(c.in), c.out);
    }
}

TEST_F(AimingTest, MovingTheFingerUpTwoPixelsRaisesBothArmsOneDegreeAndEachTouchStartsFromTheCurrentAngle) {
    StartRun();
    struct Step {
        float fromY;
        std::vector<float> toY;
        float angle;
    };
    // Two pixels make one degree, measured from the press and not from the previous move. The
    // steps build on each other: 60 pixels up give 30; 20 down give 20; 200 up ask for 120 and
    // stop at 90; then 500 down reach 0, but coming back to 100 below the press gives 90 - 50 =
    // 40; last, 800 down end at 0.
    for (const Step& s : {Step{800, {820, 860}, 30}, Step{800, {780}, 20}, Step{300, {500}, 90},
                          Step{1500, {1000, 1400}, 40}, Step{900, {100}, 0}}) {
        SCOPED_TRACE(s.angle);
        // Read before the drag, since aim_started must carry the angle the arms had when the
        // finger came down.
        const float start = Runner().ArmAngle();
        Drag(s.fromY, s.toY);
        EXPECT_NEAR(RightAngle(), s.angle, 1e-3);
        EXPECT_NEAR(LeftAngle(), s.angle, 1e-3);
        EXPECT_FLOAT_EQ(Runner().ArmAngle(), s.angle);
        EXPECT_GE(world.Index("aim_started", {{"startAngle", start}}), 0);
        EXPECT_EQ(world.events.back()["event"], "aim_ended");
        EXPECT_EQ(world.events.back()["reason"], "released");
    }
    // The arms keep the local rotations of the rule: (0, -180, a) and (0, 0, a).
    Drag(800, {850});
    // The last step left the arms at 0, so 50 pixels raise them to 25 degrees. Turning the x axis
    // by each arm's rotation shows where it points: the same height on both sides, with opposite
    // signs in x.
    const platform::Vec3 right =
        Runner().RightArmGameObject->transform().LocalRotation() * platform::Vec3(1, 0, 0);
    const platform::Vec3 left =
        Runner().LeftArmGameObject->transform().LocalRotation() * platform::Vec3(1, 0, 0);
    EXPECT_NEAR(right.x, std::cos(glm::radians(25.0f)), 1e-5);
    EXPECT_NEAR(left.x, -std::cos(glm::radians(25.0f)), 1e-5);
    EXPECT_NEAR(left.y, right.y, 1e-5);
}

TEST_F(AimingTest, DraggingPastTheLimitHasNoEffectUntilTheFingerComesBack) {
    StartRun();
    Drag(800, {1000, 1100, 1000, 985}, false);  // 100, 150, 100 and 92.5 degrees asked
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 90);
    // Still the same touch: 160 pixels above the press ask for 80 degrees. The overshoot to 150 is
    // not forgotten, so the finger has to come back below 90 degrees' worth of pixels before the
    // arms move.
    world.input().PushMove({540, 960});
    world.Frames(1);
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 80);
    for (const Json& line : world.events) {
        if (line["event"] != "arm_angle") continue;
        EXPECT_GE(line["angle"].get<float>(), 0.0f);
        EXPECT_LE(line["angle"].get<float>(), 90.0f);
    }
    // Four moves ask for 90 or more, but only the first of them changes the angle.
    EXPECT_EQ(Count("arm_angle", {{"angle", 90.0}}), 1) << "only a change of the applied angle is logged";
}

TEST_F(AimingTest, ASlightlyRolledBodyDoesNotSnapTheArmsOnTheNextTouch) {
    StartRun();
    // The arms' parent rolls a hundredth of a degree: the left arm's world angle now reads 359.99.
    Runner().PlayerGameObject->transform().SetLocalEulerAngles({0, 0, 0.01f});
    // Makes sure the trap is set: an aim that started from this world angle would take about 360
    // degrees as its start and clamp the arms to 90.
    ASSERT_GT(Runner().LeftArmGameObject->transform().EulerAngles().z, 359.9f);
    Drag(800, {800, 800}, false);
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 0) << "the touch starts from the kept angle";
    EXPECT_NEAR(RightAngle(), 0, 1e-3);
    Drag(800, {840});
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 20);
}

TEST_F(AimingTest, TheTouchThatStartsTheRunAimsNothing) {
    // There is no StartRun here, so this press is the one that starts the run. Its 100 and 200
    // pixels would ask for 50 and 100 degrees, but its aim ends as "not_playing" and leaves the
    // arms at 0.
    Drag(800, {900, 1000});
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 0);
    EXPECT_NEAR(RightAngle(), 0, 1e-4);
    EXPECT_FALSE(world.Logged("arm_angle"));
    EXPECT_GE(world.Index("aim_ended", {{"reason", "not_playing"}}), 0);
}

TEST_F(AimingTest, AimingStopsInTheFrameTheRunIsGoaledOrOver) {
    struct Case {
        const char* tag;
        bool trigger;
        const char* reason;
    };
    for (const Case& c : {Case{"GoalBlock", false, "goaled"}, Case{"EndWall", true, "gameover"}}) {
        SCOPED_TRACE(c.tag);
        // Each case needs a world of its own, because the first one ends its run.
        runtest::RunWorld fresh;
        fresh.Frames(2);
        fresh.Tap();
        auto& runner = *fresh.engine->FindObjectOfType<PlayerController>();
        fresh.input().PushDown({540, 800});
        fresh.Frames(1);
        fresh.input().PushMove({540, 840});
        fresh.Frames(1);
        // 40 pixels are 20 degrees, which proves that the aim is active before the run ends.
        ASSERT_FLOAT_EQ(runner.ArmAngle(), 20);
        platform::GameObject& thing = fresh.engine->CreateObject(c.tag);
        thing.SetTag(c.tag);
        auto& collider = thing.AddComponent<platform::BoxCollider>();
        collider.SetIsTrigger(c.trigger);
        // The end wall arrives as a trigger contact and the goal as a solid collision. Both are
        // handed straight to the runner between two frames, so no physics step has to bring them
        // together.
        if (c.trigger) {
            runner.OnTriggerBegin(collider);
        } else {
            platform::Collision collision;
            collision.collider = platform::Handle<platform::Collider>(&collider);
            collision.gameObject = platform::Handle<platform::GameObject>(&thing);
            runner.OnCollisionBegin(collision);
        }
        // If still followed, this move would ask for 50 degrees. It is queued after the contact,
        // so the frame must see the end of the run before it applies the move.
        fresh.input().PushMove({540, 900});
        fresh.Frames(1);
        const int ended = fresh.Index("aim_ended", {{"reason", c.reason}});
        ASSERT_GE(ended, 0);
        EXPECT_EQ(fresh.events[ended]["frame"], fresh.engine->FrameCount()) << "in the frame the run ended";
        EXPECT_EQ(fresh.Index("arm_angle", {{"angle", 50.0}}), -1) << "the last move was not applied";
        const float expected = c.trigger ? 20.0f : PlayerController::GOAL_ARM_ANGLE;
        EXPECT_FLOAT_EQ(runner.ArmAngle(), expected) << "after the goal the kept angle is the tweens' 60";
    }
}

TEST_F(AimingTest, TwoAimingSequencesNeverRunAtOnce) {
    StartRun();
    world.input().PushDown({540, 800});
    world.Frames(1);
    Runner().SetTouchBegan();  // a second start while the first is running replaces it
    world.input().PushMove({540, 860});
    world.Frames(1);
    world.input().PushUp({540, 860});
    world.Frames(1);
    // Each aim ends once with its own reason: the first is replaced and the second released. A
    // single "released" shows that the first did not live on beside it.
    EXPECT_EQ(Count("aim_ended", {{"reason", "replaced"}}), 1);
    EXPECT_EQ(Count("aim_ended", {{"reason", "released"}}), 1);
    EXPECT_FLOAT_EQ(Runner().ArmAngle(), 30);
}

TEST(FieldOfViewRule, SeventyUpToThreeDisksThenFourADiskToAHundred) {
    struct Case {
        std::int32_t m;
        float fov;
    };
    // From the fourth disk on the view is 70 + 4 * (m - 3): 10 disks give 98, and 11 would give
    // 102 and stop at 100. The largest int is there because multiplying it before limiting it
    // would overflow.
    for (const Case& c :
         {Case{-1, 70}, Case{0, 70}, Case{3, 70}, Case{4, 74}, Case{5, 78}, Case{6, 82}, Case{8, 90},
          Case{10, 98}, Case{11, 100}, Case{30, 100}, Case{std::numeric_limits<std::int32_t>::max(), 100}}) {
        SCOPED_TRACE(c.m);
        EXPECT_EQ(PlayerController::FieldOfViewFor(c.m), c.fov);
    }
}

TEST_F(AimingTest, TheLargerStackAloneDecidesTheFieldOfView) {
    struct Case {
        int left, right;
        float fov;
    };
    platform::Camera& camera =
        Need(world.ObjectAt("Main Camera").GetComponent<platform::Camera>(), "the camera");
    // 3 and 3 stay at 70 and 4 and 4 give 74; adding the arms together would give 82 and 90
    // instead.
    for (const Case& c : {Case{6, 1, 82}, Case{1, 6, 82}, Case{3, 3, 70}, Case{12, 0, 100}, Case{4, 4, 74}}) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        world.Player().SetCurrentLeftOwnDiskCount(c.left);
        world.Player().SetCurrentRightOwnDiskCount(c.right);
        Runner().CameraFoV();
        // Compares the whole event, frame included: the change is logged by the call itself,
        // before another frame runs, while the camera only gets there by its tween.
        EXPECT_EQ(world.events.back(),
                  (Json{{"frame", world.engine->FrameCount()}, {"event", "fov"}, {"to", c.fov}}));
        world.Frames(20);  // 0.3 s
        EXPECT_NEAR(camera.FieldOfView(), c.fov, 1e-3);
    }
}

// The view widens over 0.3 s and the plus-one rises and fades over 0.6 s, both with the default ease.
TEST_F(AimingTest, TheFieldOfViewAndThePlusOneMoveOverTheirOwnTimes) {
    StartRun();
    AppUtil::IS_PLAYING = true;
    Need(Runner().playerParentObject->GetComponent<platform::RigidBody>(), "the runner's body")
        .SetIsKinematic(true);
    platform::GameObject* cameraObject = world.engine->Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    platform::Camera* camera = cameraObject->GetComponent<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    platform::GameObject* indicator = Runner().plusOneCount.Get();
    ASSERT_NE(indicator, nullptr);
    auto* group = indicator->GetComponent<platform::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    world.Player().SetCurrentLeftOwnDiskCount(0);
    world.Player().SetCurrentRightOwnDiskCount(8);
    const float fovFrom = camera->FieldOfView();
    // A view already at 90 would have nothing to move and the checks below would prove little.
    ASSERT_NE(fovFrom, 90.0f);
    // Starts both tweens at once. The fuller arm has 8 disks, so the view heads for 70 + 4 * 5 =
    // 90.
    Runner().CorrectDisk();
    // 40 frames are about 0.67 s, so both tweens are also checked after their end. At frame 18
    // (0.3 s) the view has arrived, while the indicator is halfway through its time and, with this
    // ease, three quarters of the way: -88 + 30 = -58.
    for (int frame = 1; frame <= 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        world.Frames(1);
        const float elapsed = frame / 60.0f;
        EXPECT_NEAR(camera->FieldOfView(), TweenAt(fovFrom, 90, 0.3f, platform::Ease::OutQuad, elapsed),
                    1e-3f);
        EXPECT_NEAR(indicator->transform().LocalPosition().y,
                    TweenAt(-88, -48, 0.6f, platform::Ease::OutQuad, elapsed), 1e-3f);
        EXPECT_NEAR(group->Alpha(), TweenAt(1, 0, 0.6f, platform::Ease::OutQuad, elapsed), 1e-4f);
    }
}

TEST_F(AimingTest, ThePlusOneRisesFromMinus88To48AndFadesOutAndEachDiskStartsItAgain) {
    StartRun();
    AppUtil::IS_PLAYING = true;
    Need(Runner().playerParentObject->GetComponent<platform::RigidBody>(), "the runner's body")
        .SetIsKinematic(true);  // stays at the start
    platform::GameObject& indicator = Need(Runner().plusOneCount.Get(), "the plus-one indicator");
    auto& group = Need(indicator.GetComponent<platform::CanvasGroup>(), "the plus-one's group");
    EXPECT_FALSE(group.BlocksRaycasts()) << "the indicator never takes a press";
    DiskController& disk = Disk("Disk");
    Runner().OnTriggerBegin(Collider(disk));
    EXPECT_TRUE(world.Logged("plus_one"));
    world.Frames(1);
    EXPECT_GT(group.Alpha(), 0.9f);
    EXPECT_LT(indicator.transform().LocalPosition().y, -80);
    // Nineteen frames in all, a little over half of the 0.6 s, bring it to about -57. The next
    // disk then has to throw it back to the start and not let it go on from there.
    world.Frames(18);
    EXPECT_GT(indicator.transform().LocalPosition().y, -60);
    Runner().CorrectDisk();
    world.Frames(1);
    EXPECT_LT(indicator.transform().LocalPosition().y, -80) << "a new disk starts it again";
    // Longer than the whole 0.6 s, so the restarted tween must have ended at its final height,
    // fully faded.
    world.Frames(40);
    EXPECT_NEAR(indicator.transform().LocalPosition().y, -48, 1e-3);
    EXPECT_NEAR(group.Alpha(), 0, 1e-4);
}

TEST_F(AimingTest, TheFieldOfViewFollowsTheCountsAtTheMomentOfTheContact) {
    StartRun();
    // Four disks on the right arm, collected through the runner's contact: the view is asked for by each.
    for (int i = 0; i < 7; ++i) {
        DiskController& disk = Disk("Disk_" + std::to_string(i));
        Runner().OnTriggerBegin(Collider(disk));  // the runner's contact first: the counts before the collect
        Collect(disk);
    }
    // Walks back from the entry of Disk_6 to the nearest view change before it, which its own
    // contact asked for. If there is none, the -1 stays and the check fails.
    float seenBySeventh = -1;
    for (int i = world.Index("disk_collected", {{"name", "Disk_6"}}); i >= 0 && seenBySeventh < 0; --i)
        if (world.events[i]["event"] == "fov") seenBySeventh = world.events[i]["to"];
    EXPECT_EQ(seenBySeventh, 70.0f) << "the seventh disk's own view still saw three a side";
    // The seventh disk made it four on one arm, but nothing has asked for the view since; the gate
    // contact does, and reads 74.
    Runner().OnTriggerBegin(Thing("Gate"));
    EXPECT_EQ(world.events.back()["to"], 74.0) << "the next gate contact reads four";
}

TEST_F(AimingTest, LeavingTheRailEndReleasesTheRidingDisks) {
    StartRun();
    DiskController& disk = Disk("Rider");
    Collect(disk);
    // Touching the rail makes the disk's collider solid; this is the state that leaving the rail
    // end has to undo.
    disk.OnTriggerBegin(Thing("RightRail"));
    ASSERT_FALSE(Collider(disk).IsTrigger());
    Runner().OnTriggerEnd(Thing("RailEnd"));
    EXPECT_TRUE(Collider(disk).IsTrigger());
    // One disk was riding, so the release reports a count of 1.
    EXPECT_GE(world.Index("disks_released", {{"count", 1}}), 0);
}

}  // namespace
