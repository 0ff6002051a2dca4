/*
 * Checks that the friction of both boxes decides whether a pushed box slides, and that bad
 * friction values are refused. The sliding test compares the speed after one second with the push
 * less the friction force, divided by the mass.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A box of mass 5 resting on a floor, pushed forward by 9 every step: friction decides whether it moves.
TEST(PhysicsFriction, EachBoxRubsWithItsOwnFriction) {
    struct Case {
        const char* name;
        float slider;
        float floor;
        bool slides;
    };
    const Case cases[] = {
        {"both at the default", BoxCollider::kDefaultFriction, BoxCollider::kDefaultFriction, false},
        {"a slippery slider", 0.05f, BoxCollider::kDefaultFriction, true},
        {"a slippery floor", BoxCollider::kDefaultFriction, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject& floor = scene.Object("floor", Vec3(0, -0.5f, 0));
        scene.Box(floor, Vec3(20, 1, 40)).SetFriction(c.floor);
        GameObject& slider = scene.Object("slider", Vec3(0, 0.5f, 0));
        scene.Box(slider).SetFriction(c.slider);
        RigidBody& body = scene.Body(slider, false, true);
        body.SetMass(5);
        // Without this the push could tip the box instead of sliding it.
        body.SetFreezeRotation(true);
        for (int step = 0; step < 50; ++step) {
            // A force is spent by one step, so it is added again before the next.
            body.AddForce(Vec3(0, 0, 9));
            scene.Steps(1);
        }
        // The two frictions are multiplied. On the floor without friction nothing holds the box
        // back, giving 9 / 5 = 1.8; on the default pair friction outweighs the push.
        const float expected = (9.0f - c.slider * c.floor * 5 * 9.81f) / 5;  // one second of acceleration
        if (c.slides) {
            EXPECT_NEAR(body.Velocity().z, expected, 0.1f);
        } else {
            EXPECT_NEAR(body.Velocity().z, 0.0f, 1e-3f);
        }
    }
}

TEST(PhysicsFriction, ABadFrictionIsRefusedWithALogLine) {
    PhysicsScene scene;
    GameObject& object = scene.Object("box", Vec3(0));
    BoxCollider& box = scene.Box(object);
    box.SetFriction(0.2f);
    box.SetFriction(-1);
    // Comparisons with NaN are false, so a check for negative values alone would let it through.
    box.SetFriction(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(box.Friction(), 0.2f);
    EXPECT_TRUE(scene.LoggedWith("friction"));
}

}  // namespace
}  // namespace physics_test
