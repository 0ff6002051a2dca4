#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

struct HookCase {
    const char* name;
    bool secondStartsDisabled;
    std::function<void(PhysicsScene&, GameObject& zone, ContactLog& second)> firstHook;
    int begins;     // lines the zone writes at the first step
    int continues;  // and at the next one
};

// A side hears through the components its objects had when its turn came; what a hook changes reaches
// only the components after it, and new ones from the next step.
TEST(PhysicsContactHooks, AHookThatChangesItsObjectsComponentsReachesOnlyTheOnesAfterIt) {
    const HookCase cases[] = {
        {"adds a listener", false, [](PhysicsScene& s, GameObject& zone, ContactLog&) { s.Log(zone); }, 3, 4},
        {"destroys the next listener at once", false,
         [](PhysicsScene& s, GameObject&, ContactLog& second) { s.engine.DestroyImmediate(second); }, 2, 2},
        {"destroys the next listener at the end of the frame", false,
         [](PhysicsScene& s, GameObject&, ContactLog& second) { s.engine.Destroy(second); }, 2, 2},
        {"enables the next listener", true,
         [](PhysicsScene&, GameObject&, ContactLog& second) { second.SetEnabled(true); }, 3, 3},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject& zone = scene.Object("zone", Vec3(0));
        scene.Box(zone, Vec3(2), true);
        scene.Body(zone, true);
        ContactLog& first = scene.Log(zone);
        ContactLog& second = scene.Log(zone);
        scene.Log(zone);
        second.SetEnabled(!c.secondStartsDisabled);
        first.onTriggerBegin = [&](Collider&) { c.firstHook(scene, zone, second); };
        GameObject& crate = scene.Object("crate", Vec3(0.5f, 0, 0));
        scene.Box(crate);
        scene.Steps(1);
        EXPECT_EQ(scene.Count("zone: trigger begin crate"), c.begins);
        scene.Steps(1);
        EXPECT_EQ(scene.Count("zone: trigger continue crate"), c.continues);
    }
}

// Within one step every begin comes before every continue, and every continue before every end, whatever
// order the pairs themselves sort in.
TEST(PhysicsContactHooks, OneStepDeliversBeginsThenContinuesThenEnds) {
    PhysicsScene scene;
    GameObject& zone = scene.Object("zone", Vec3(0));
    scene.Box(zone, Vec3(2), true);
    scene.Body(zone, true);
    scene.Log(zone);
    GameObject& leaving = scene.Object("leaving", Vec3(0.5f, 0, 0));
    scene.Box(leaving);
    GameObject& arriving = scene.Object("arriving", Vec3(10, 0, 0));
    scene.Box(arriving);
    GameObject& staying = scene.Object("staying", Vec3(-0.5f, 0, 0));
    scene.Box(staying);
    scene.Steps(1);
    scene.lines.clear();
    leaving.transform().SetPosition(Vec3(-10, 0, 0));
    arriving.transform().SetPosition(Vec3(0, 0.5f, 0));
    scene.Steps(1);
    EXPECT_EQ(scene.lines, (std::vector<std::string>{"zone: trigger begin arriving", "zone: trigger continue staying",
                                                     "zone: trigger end leaving"}));
}

// Components that each hear one kind of contact, beside each other on one object.
class HearsBegins : public platform::Component {
public:
    std::vector<std::string>* lines = nullptr;
    void OnTriggerBegin(Collider& other) override { lines->push_back("begin " + other.gameObject().Name()); }
};
class HearsContinues : public platform::Component {
public:
    std::vector<std::string>* lines = nullptr;
    void OnTriggerContinue(Collider& other) override { lines->push_back("continue " + other.gameObject().Name()); }
};

// A hook left as the empty default is passed by from then on, for that component and that kind of contact
// alone: its neighbour's hook of that kind and its own of the other kinds are still heard.
TEST(PhysicsContactHooks, AnEmptyDefaultHookIsPassedByOnlyForItsComponentAndKind) {
    PhysicsScene scene;
    GameObject& zone = scene.Object("zone", Vec3(0));
    scene.Box(zone, Vec3(2), true);
    scene.Body(zone, true);
    GameObject& crate = scene.Object("crate", Vec3(0));
    scene.Box(crate);
    crate.AddComponent<HearsContinues>().lines = &scene.lines;
    crate.AddComponent<HearsBegins>().lines = &scene.lines;
    scene.Steps(3);
    crate.transform().SetPosition(Vec3(10, 0, 0));
    scene.Steps(1);
    crate.transform().SetPosition(Vec3(0));
    scene.Steps(2);
    EXPECT_EQ(scene.lines, (std::vector<std::string>{"begin zone", "continue zone", "continue zone", "begin zone",
                                                     "continue zone"}));
}

}  // namespace
}  // namespace physics_test
