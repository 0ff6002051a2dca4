/*
 * Checks that a static wall which has been still for some steps is noticed when anything that
 * places it changes. WallScene sets up a probe that listens and a wall out of its reach; a test
 * then moves the wall by way of its own transform, its parents or its box. The next single step
 * must report the begin or end of the contact.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A kinematic trigger at the origin, and a static wall at (4, 0, 0) under a holder, left still for a few
// steps.
struct WallScene : PhysicsScene {
    // The PhysicsScene base is complete before the members, so Object can already be used to set
    // the two references.
    explicit WallScene(Vec3 holderAt = Vec3(0))
        : probe(Object("probe", Vec3(0))), holder(Object("holder", holderAt)) {
        Box(probe, Vec3(1), true);
        Body(probe, true);
        Log(probe);
        wall = &Object("wall", Vec3(4, 0, 0), &holder);
        wallBox = &Box(*wall);
        // The probe reaches x = 0.5 and the wall starts at 3.5, so these steps pass without
        // contact.
        Steps(3);
    }
    GameObject& probe;
    GameObject& holder;
    GameObject* wall = nullptr;
    BoxCollider* wallBox = nullptr;
};

struct MoveCase {
    const char* name;
    // Away from the origin only for the rotation case: turning a holder at x = 2 by half a turn
    // swings the wall from 4 to 0.
    Vec3 holderAt;
    std::function<void(WallScene&)> move;  // brings the still wall over the probe
};

// Most changes bring the wall's centre to x = 0.5 or nearer. The size and scale cases leave it at
// 4 and widen it instead: at scale 8 it starts at 4 - 4 = 0, at size 7.5 at 4 - 3.75 = 0.25, both
// inside the probe.
TEST(PhysicsStaticPose, AStillWallIsSeenWhereverWhatPlacesItChanges) {
    const MoveCase cases[] = {
        {"its position", Vec3(0), [](WallScene& s) { s.wall->transform().SetPosition(Vec3(0.5f, 0, 0)); }},
        {"its scale", Vec3(0), [](WallScene& s) { s.wall->transform().SetLocalScale(Vec3(8, 1, 1)); }},
        {"its parent's position", Vec3(0),
         [](WallScene& s) { s.holder.transform().SetPosition(Vec3(-3.5f, 0, 0)); }},
        {"its parent's rotation", Vec3(2, 0, 0),
         [](WallScene& s) {
             s.holder.transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)));
         }},
        {"its parent's scale", Vec3(0),
         [](WallScene& s) { s.holder.transform().SetLocalScale(Vec3(0.1f, 1, 1)); }},
        {"its parent, its local pose kept", Vec3(0),
         [](WallScene& s) { s.wall->SetParent(&s.Object("other holder", Vec3(-3.5f, 0, 0)), false); }},
        {"its box's centre", Vec3(0), [](WallScene& s) { s.wallBox->SetCenter(Vec3(-3.5f, 0, 0)); }},
        {"its box's size", Vec3(0), [](WallScene& s) { s.wallBox->SetSize(Vec3(7.5f, 1, 1)); }},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        WallScene scene(c.holderAt);
        // Shows that the contact counted below comes from the move alone.
        EXPECT_EQ(scene.Count("probe: trigger begin wall"), 0);
        c.move(scene);
        scene.Steps(1);
        EXPECT_EQ(scene.Count("probe: trigger begin wall"), 1);
    }
}

TEST(PhysicsStaticPose, AWallDeepInTheHierarchyFollowsItsTopmostAncestor) {
    PhysicsScene scene;
    GameObject& probe = scene.Object("probe", Vec3(0));
    scene.Box(probe, Vec3(1), true);
    scene.Body(probe, true);
    scene.Log(probe);
    // Everything below the top sits at its parent's origin.
    GameObject& top = scene.Object("top", Vec3(4, 0, 0));
    GameObject* parent = &top;
    // Positions are in world space, so giving every level the place of the top makes its local
    // offset zero.
    for (int level = 0; level < 6; ++level) parent = &scene.Object("level", Vec3(4, 0, 0), parent);
    GameObject& wall = scene.Object("wall", Vec3(4, 0, 0), parent);
    scene.Box(wall);
    scene.Steps(3);
    // Only the top changes; the wall, seven levels below, must be found at the origin one step
    // later.
    top.transform().SetPosition(Vec3(0));
    scene.Steps(1);
    EXPECT_EQ(scene.Count("probe: trigger begin wall"), 1);
}

TEST(PhysicsStaticPose, AWallThatSweepsInPausesAndGoesBackToAnEarlierPlaceLeavesTheProbe) {
    for (int pause = 0; pause < 4; ++pause) {
        // The wall has stood at each of these places before, so a contact must end even when it
        // returns to an already known pose.
        for (float back : {4.0f, 3.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "pause " << pause << ", back to " << back);
            WallScene scene;
            for (float x : {3.0f, 2.0f, 1.0f, 0.0f}) {
                scene.wall->transform().SetPosition(Vec3(x, 0, 0));
                scene.Steps(1);
            }
            // A pause of 0 runs no step, so the wall leaves straight after arriving.
            scene.Steps(pause);
            EXPECT_EQ(scene.Count("probe: trigger begin wall"), 1);
            scene.wall->transform().SetPosition(Vec3(back, 0, 0));
            scene.Steps(1);
            // Even at x = 2 the wall starts at 1.5, one unit clear of the probe, so a single step
            // must end the contact.
            EXPECT_EQ(scene.Count("probe: trigger end wall"), 1);
        }
    }
}

}  // namespace
}  // namespace physics_test
