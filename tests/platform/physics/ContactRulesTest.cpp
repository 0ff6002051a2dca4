/*
 * Pins down which pairs of colliders report contacts, and when those contacts begin, continue and
 * end. Each test builds a small PhysicsScene, attaches logs to the objects that should be heard,
 * advances it with Steps and then compares the lines collected in scene.lines, either whole or by
 * counting one text. Changes made between steps, such as moving or deactivating an object, show up
 * in the lines of the next step. Where whole lists are compared, the order of the lines is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// The static kinds have a box but no body; the trigger kinds differ from their solid partners only
// in the flag given to the box.
enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };

struct RuleCase {
    Kind first;
    Kind second;
    const char* expected;  // the first object's begin hook, or "" for none
};

// Gives the object a unit box, a body where the kind calls for one, and a log. The flag passed to
// Body is true for kinematic kinds and false for the dynamic one.
void Build(PhysicsScene& scene, GameObject& object, Kind kind) {
    const bool trigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger;
    scene.Box(object, Vec3(1), trigger);
    if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger) scene.Body(object, true);
    if (kind == Kind::Dynamic) scene.Body(object, false);
    scene.Log(object);
}

TEST(PhysicsContactRules, PairsReportOnlyWithABodyAndSolidPairsOnlyWithAMovingBody) {
    // Each combination is listed in one order only, since the loop also checks the line heard by
    // the second object. Two kinematic solids stay silent, but making one of them a trigger is
    // enough for a report.
    const RuleCase cases[] = {
        {Kind::Static, Kind::Static, ""},
        {Kind::StaticTrigger, Kind::Static, ""},
        {Kind::StaticTrigger, Kind::StaticTrigger, ""},
        {Kind::Kinematic, Kind::Static, ""},
        {Kind::Kinematic, Kind::Kinematic, ""},
        {Kind::KinematicTrigger, Kind::Static, "a: trigger begin b"},
        {Kind::KinematicTrigger, Kind::Kinematic, "a: trigger begin b"},
        {Kind::KinematicTrigger, Kind::KinematicTrigger, "a: trigger begin b"},
        {Kind::StaticTrigger, Kind::Dynamic, "a: trigger begin b"},
        {Kind::Dynamic, Kind::Static, "a: collision begin b"},
        {Kind::Dynamic, Kind::Kinematic, "a: collision begin b"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.first) << " with " << static_cast<int>(c.second));
        PhysicsScene scene;
        Build(scene, scene.Object("a", Vec3(0)), c.first);
        // Unit boxes with centres 0.5 apart overlap by half their width, so a silent pair is
        // silent because of its kinds and not for lack of contact.
        Build(scene, scene.Object("b", Vec3(0.5f, 0, 0)), c.second);
        scene.Steps(1);
        if (*c.expected == '\0') {
            // The streamed message is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(scene.lines.empty()) << scene.lines.front();
            continue;
        }
        // This has to be an ASSERT, because the lines below index both entries.
        ASSERT_EQ(scene.lines.size(), 2u);
        EXPECT_EQ(scene.lines[0], c.expected);
        // Both sides hear the same kind of contact, each naming the other, and the first object's
        // line comes before the second's.
        const std::string mirrored = std::string(c.expected).find("trigger") != std::string::npos
                                         ? "b: trigger begin a"
                                         : "b: collision begin a";
        EXPECT_EQ(scene.lines[1], mirrored);
    }
}

TEST(PhysicsContactRules, KinematicTriggerPassingAStaticBoxBeginsAndEndsOnce) {
    PhysicsScene scene;
    GameObject& sweeper = scene.Object("sweeper", Vec3(-3, 0, 0));
    scene.Box(sweeper, Vec3(1), true);
    scene.Body(sweeper, true);
    scene.Log(sweeper);
    GameObject& wall = scene.Object("wall", Vec3(0));
    scene.Box(wall);
    scene.Log(wall);

    // Sixty moves of 0.1 carry the sweeper from x = -3 to about x = 3, so it starts and finishes
    // well clear of the wall.
    for (int i = 0; i < 60; ++i) {
        sweeper.transform().Translate(Vec3(0.1f, 0, 0));
        scene.Steps(1);
    }
    EXPECT_EQ(scene.Count("sweeper: trigger begin wall"), 1);
    EXPECT_EQ(scene.Count("wall: trigger begin sweeper"), 1);
    EXPECT_EQ(scene.Count("sweeper: trigger end wall"), 1);
    EXPECT_EQ(scene.Count("wall: trigger end sweeper"), 1);
    // Overlap from x = -1 to x = 1: about twenty steps in contact.
    EXPECT_GE(scene.Count("sweeper: trigger continue wall"), 17);
    // The step that begins the contact logs no continue, which leaves about 19; the range leaves
    // room for rounding where the faces just touch.
    EXPECT_LE(scene.Count("sweeper: trigger continue wall"), 21);
    EXPECT_EQ(scene.lines.front(), "sweeper: trigger begin wall");
    EXPECT_EQ(scene.lines.back(), "wall: trigger end sweeper");
}

// The probe covers x from 1.7 to 1.9. At scale 1 the plank ends at x = 0.5 and misses it; at scale
// 4 it reaches x = 2 and the probe lies inside.
TEST(PhysicsContactRules, ObjectScaleScalesTheBox) {
    for (float scale : {1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        PhysicsScene scene;
        GameObject& plank = scene.Object("plank", Vec3(0));
        plank.transform().SetLocalScale(Vec3(scale, 1, 1));
        scene.Box(plank);
        GameObject& probe = scene.Object("probe", Vec3(1.8f, 0, 0));
        scene.Box(probe, Vec3(0.2f), true);
        scene.Body(probe, true);
        scene.Log(probe);
        scene.Steps(1);
        EXPECT_EQ(scene.Count("probe: trigger begin plank"), scale > 1 ? 1 : 0);
    }
}

TEST(PhysicsContactRules, DeactivatingATriggerEndsItsContacts) {
    PhysicsScene scene;
    GameObject& zone = scene.Object("zone", Vec3(0));
    scene.Box(zone, Vec3(2), true);
    scene.Body(zone, true);
    GameObject& crate = scene.Object("crate", Vec3(0));
    scene.Box(crate);
    scene.Log(crate);
    scene.Steps(2);
    // The end is heard by the crate on the next step, and still names the zone although that is
    // now inactive. The second step after the switch adds nothing, so the end comes once.
    zone.SetActive(false);
    scene.Steps(2);
    EXPECT_EQ(scene.lines,
              (std::vector<std::string>{"crate: trigger begin zone", "crate: trigger continue zone",
                                        "crate: trigger end zone"}));
}

// Switching an object with no physics of its own reaches the boxes below it, however deep; switching
// one with none below it leaves the contacts as they are.
TEST(PhysicsContactRules, SwitchingAnAncestorOfABoxTakesItOutAndBack) {
    PhysicsScene scene;
    GameObject& zone = scene.Object("zone", Vec3(0));
    scene.Box(zone, Vec3(2), true);
    scene.Body(zone, true);
    scene.Log(zone);
    GameObject& shelf = scene.Object("shelf", Vec3(0));
    GameObject& tray = scene.Object("tray", Vec3(0), &shelf);
    // Only the crate has a box; the shelf two levels above it and the tray between them have no
    // collider of their own.
    scene.Box(scene.Object("crate", Vec3(0), &tray));
    GameObject& lamp = scene.Object("lamp", Vec3(0));
    scene.Object("bulb", Vec3(0), &lamp);
    scene.Steps(2);
    // The lamp and its bulb have no boxes, so the step after this switch must give a plain
    // continue rather than an end and a new begin.
    lamp.SetActive(false);
    scene.Steps(1);
    shelf.SetActive(false);
    scene.Steps(1);
    // Coming back counts as a fresh contact: the zone hears begin again, not continue.
    shelf.SetActive(true);
    scene.Steps(1);
    EXPECT_EQ(scene.lines, (std::vector<std::string>{"zone: trigger begin crate", "zone: trigger continue crate",
                                                     "zone: trigger continue crate", "zone: trigger end crate",
                                                     "zone: trigger begin crate"}));
}

TEST(PhysicsContactRules, DisabledComponentsHearNothingButTheirNeighboursDo) {
    PhysicsScene scene;
    GameObject& zone = scene.Object("zone", Vec3(0));
    scene.Box(zone, Vec3(2), true);
    scene.Body(zone, true);
    // Only the log component is disabled. The zone's box and body still take part, which is why
    // the crate hears the contact.
    scene.Log(zone).SetEnabled(false);
    GameObject& crate = scene.Object("crate", Vec3(0));
    scene.Box(crate);
    scene.Log(crate);
    scene.Steps(1);
    EXPECT_EQ(scene.lines, std::vector<std::string>{"crate: trigger begin zone"});
}

TEST(PhysicsContactRules, TheOrderOfHooksIsTheSameOnEveryRun) {
    auto run = [] {
        PhysicsScene scene;
        GameObject& floor = scene.Object("floor", Vec3(0, -0.5f, 0));
        scene.Box(floor, Vec3(20, 1, 20));
        scene.Log(floor);
        for (int i = 0; i < 6; ++i) {
            // Unit crates 0.9 apart overlap sideways by 0.1 while each starts 0.3 higher than the
            // last, so neighbours touch from the start and many pairs compete for a place in the
            // order.
            GameObject& crate = scene.Object("crate" + std::to_string(i), Vec3(i * 0.9f, 1 + i * 0.3f, 0));
            scene.Box(crate);
            scene.Body(crate, false, true);
            scene.Log(crate);
        }
        GameObject& zone = scene.Object("zone", Vec3(2, 0.5f, 0));
        scene.Box(zone, Vec3(3, 1, 3), true);
        scene.Log(zone);
        scene.Steps(120);
        return scene.lines;
    };
    const auto first = run();
    // Guards against a hollow pass: two runs that logged little or nothing would also compare
    // equal.
    EXPECT_GT(first.size(), 100u);
    // The second run builds a new scene from scratch, so the texts and their order must not depend
    // on anything left over from the first, such as where objects lie in memory.
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace physics_test
