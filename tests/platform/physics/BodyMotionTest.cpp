/*
 * Checks how a RigidBody turns forces, impulses, gravity and changed settings into speed and
 * place. The tests build a scene, run it with Steps or Frames, then compare velocity and position
 * with values worked out from kDt, mass and gravity. A push waits for the next fixed step and is
 * spent by it, so whether a frame holds a step decides when the push shows. The last test feeds in
 * out-of-range and non-finite values and reads the captured log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

constexpr float kDt = platform::Time::kFixedDeltaTime;

// The runner's rule: pushed by 100 in continuous mode once per frame while its forward speed is not above 16.
class ForwardPush : public platform::Component {
public:
    void OnFrame() override {
        auto* body = GetComponent<RigidBody>();
        // At exactly 16 it still pushes, so a step can carry the speed past the limit. When two
        // frames pass before a step, both read the same velocity and both may push.
        if (body->Velocity().z <= 16.0f) body->AddForce(Vec3(0, 0, 100));
    }
};

TEST(PhysicsBodyMotion, PushedBodySettlesJustAboveTheSpeedLimit) {
    for (float drag : {0.0f, 0.5f}) {
        SCOPED_TRACE(drag);
        PhysicsScene scene;
        GameObject& runner = scene.Object("runner", Vec3(0));
        scene.Box(runner);
        RigidBody& body = scene.Body(runner);
        body.SetMass(10);
        body.SetDrag(drag);
        runner.AddComponent<ForwardPush>();
        // 300 frames of 1/60 s are five seconds. Without drag about 80 pushes of 0.2 reach 16, so
        // the loop below samples only the settled state.
        scene.Frames(300);
        // One push gives 0.2; two pushes land in one step when a frame has no step.
        const float mostPerStep = 2 * 100 * kDt / 10;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 300; ++i) {
            scene.Frames(1);
            lowest = std::min(lowest, body.Velocity().z);
            highest = std::max(highest, body.Velocity().z);
        }
        // Worst case: two pushes land while the speed is 16, giving 16 + 2 * 0.2 = 16.4. The last
        // term covers rounding.
        EXPECT_LE(highest, 16.0f + mostPerStep + 1e-3f);
        EXPECT_GT(highest, 16.0f);
        // Without drag nothing slows the body, so once above 16 it stays there. Drag of 0.5 takes
        // about 16 * 0.5 * 0.02 = 0.16 in a step, so the speed may dip to roughly 15.84 before the
        // next push lifts it.
        EXPECT_GT(lowest, drag == 0.0f ? 16.0f : 15.8f);
        EXPECT_NEAR(runner.transform().Position().y, 0.0f, 1e-5f);
    }
}

TEST(PhysicsBodyMotion, FreeFallFollowsGravityStepByStep) {
    PhysicsScene scene;
    GameObject& stone = scene.Object("stone", Vec3(0, 10, 0));
    scene.Box(stone);
    RigidBody& body = scene.Body(stone, false, true);
    const int steps = 50;
    scene.Steps(steps);
    // 50 steps of 0.02 s are one second, so the speed is -9.81. The height checked next is about
    // 4.997, not the 5.095 of the continuous formula, because a step moves the body by its already
    // updated velocity.
    EXPECT_NEAR(body.Velocity().y, -9.81f * kDt * steps, 1e-3f);
    // Velocity first, then position, each step.
    EXPECT_NEAR(stone.transform().Position().y, 10.0f - 9.81f * kDt * kDt * steps * (steps + 1) / 2, 1e-3f);
    EXPECT_NEAR(stone.transform().Position().x, 0.0f, 1e-6f);
}

// The first push comes before the optional half frame, the remaining ones after it. On mass 2, a
// force of 10 gives 10 * 0.02 / 2 = 0.1 in one step, while an impulse of 10 gives 5 whatever the
// step length.
struct PushCase {
    const char* name;
    platform::ForceMode mode;
    int adds;
    bool addsBetweenSteps;  // the forces are added across a frame that has no step
    float expectedSpeed;
};

TEST(PhysicsBodyMotion, ForcesAndImpulsesOnABodyOfMassTwo) {
    const PushCase cases[] = {
        {"one force", platform::ForceMode::Force, 1, false, 10 * kDt / 2},
        {"two forces add up", platform::ForceMode::Force, 2, false, 2 * 10 * kDt / 2},
        {"a force added in a frame without a step acts in the next", platform::ForceMode::Force, 2, true,
         2 * 10 * kDt / 2},
        {"one impulse", platform::ForceMode::Impulse, 1, false, 10.0f / 2},
        {"two impulses", platform::ForceMode::Impulse, 2, true, 2 * 10.0f / 2},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject& crate = scene.Object("crate", Vec3(0));
        scene.Box(crate);
        RigidBody& body = scene.Body(crate);
        body.SetMass(2);
        scene.Steps(1);
        body.AddForce(Vec3(10, 0, 0), c.mode);
        if (c.addsBetweenSteps) {
            scene.engine.Frame(kDt / 2);  // no step yet
            // This holds for impulses too: even they do not show in Velocity until a step has run.
            EXPECT_EQ(body.Velocity().x, 0.0f);
        }
        for (int i = 1; i < c.adds; ++i) body.AddForce(Vec3(10, 0, 0), c.mode);
        // The second half frame completes the 0.02 s begun above, so exactly one step runs in both
        // variants.
        scene.engine.Frame(c.addsBetweenSteps ? kDt / 2 : kDt);
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f);
        EXPECT_NEAR(crate.transform().Position().x, c.expectedSpeed * kDt, 1e-5f);
        // Spent after one step.
        scene.Steps(1);
        // A force kept for a second step would show here as 0.2 instead of 0.1.
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f);
    }
}

TEST(PhysicsBodyMotion, KinematicBodyIgnoresForcesAndFollowsItsObject) {
    PhysicsScene scene;
    GameObject& lift = scene.Object("lift", Vec3(0));
    scene.Box(lift);
    RigidBody& body = scene.Body(lift, true, true);
    // With gravity also switched on, either influence would move the lift if a kinematic body
    // obeyed it.
    body.AddForce(Vec3(0, 100, 0), platform::ForceMode::Impulse);
    lift.transform().SetPosition(Vec3(0, 3, 0));
    scene.Steps(5);
    EXPECT_EQ(lift.transform().Position(), Vec3(0, 3, 0));
}

TEST(PhysicsBodyMotion, SettingsChangedOnALiveBodyTakeEffect) {
    PhysicsScene scene;
    GameObject& crate = scene.Object("crate", Vec3(0, 10, 0));
    scene.Box(crate);
    RigidBody& body = scene.Body(crate, true, true);
    scene.Steps(3);
    EXPECT_EQ(crate.transform().Position().y, 10.0f);
    body.SetIsKinematic(false);
    scene.Steps(10);
    // Only the ten steps since the switch count: -9.81 * 0.02 * 10 = -1.962. Speed saved up during
    // the three kinematic steps would add about -0.59 and fail.
    EXPECT_NEAR(body.Velocity().y, -9.81f * kDt * 10, 1e-3f);
    body.SetUseGravity(false);
    // Clearing the speed gained so far means that any speed found after ten more steps would come
    // from gravity still acting.
    body.SetVelocity(Vec3(0));
    scene.Steps(10);
    EXPECT_EQ(body.Velocity(), Vec3(0));
}

TEST(PhysicsBodyMotion, FrozenRotationKeepsTheBodyUpright) {
    PhysicsScene scene;
    GameObject& floor = scene.Object("floor", Vec3(0, -0.5f, 0));
    scene.Box(floor, Vec3(20, 1, 20));
    GameObject& runner = scene.Object("runner", Vec3(0, 1, 0));
    scene.Box(runner);
    RigidBody& body = scene.Body(runner, false, true);
    body.SetFreezeRotation(true);
    // Left free, 3 radians per second would turn the body 1.8 radians in the 0.6 s below. It also
    // drops half a unit onto the floor in that time, so the landing must not tilt it either.
    body.SetAngularVelocity(Vec3(3, 0, 2));
    // A spin it is given is held back too.
    scene.Steps(30);
    EXPECT_NEAR(glm::angle(runner.transform().Rotation()), 0.0f, 1e-4f);
    EXPECT_TRUE(body.FreezeRotation());
}

TEST(PhysicsBodyMotion, BadValuesAreRaisedOrRefusedWithALogLine) {
    PhysicsScene scene;
    GameObject& crate = scene.Object("crate", Vec3(0));
    BoxCollider& box = scene.Box(crate);
    RigidBody& body = scene.Body(crate);

    body.SetMass(0);
    EXPECT_EQ(body.Mass(), RigidBody::kMinimumMass);
    EXPECT_TRUE(scene.LoggedWith("'crate'"));
    platform::Log::ClearCaptured();

    // Two axes are out of range, yet the call raises both and writes a single log line.
    box.SetSize(Vec3(0, 1, -2));
    EXPECT_EQ(box.Size(), Vec3(BoxCollider::kMinimumSize, 1, BoxCollider::kMinimumSize));
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_TRUE(scene.LoggedWith("'crate'"));
    platform::Log::ClearCaptured();

    body.SetMass(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    body.AddForce(Vec3(nan, 0, 0));
    body.AddForce(Vec3(0, inf, 0), platform::ForceMode::Impulse);
    body.SetVelocity(Vec3(0, 0, -inf));
    // One line for each refused call; the velocity stays as it was, so the step below finds
    // exactly zero.
    EXPECT_EQ(platform::Log::Captured().size(), 3u);
    scene.Steps(1);
    EXPECT_EQ(body.Velocity(), Vec3(0));

    platform::Log::ClearCaptured();
    // The object goes back to its last good place, and three steps bring one log line rather than
    // three.
    crate.transform().SetPosition(Vec3(nan, 0, 0));
    scene.Steps(3);
    EXPECT_EQ(crate.transform().Position(), Vec3(0));
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
    body.AddForce(Vec3(10, 0, 0), platform::ForceMode::Impulse);
    scene.Steps(1);
    EXPECT_NEAR(body.Velocity().x, 5.0f, 1e-5f);  // the simulation goes on
}

}  // namespace
}  // namespace physics_test
