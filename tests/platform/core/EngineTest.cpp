/*
 * Drives an engine frame by frame and checks the order in which components are created, started,
 * run and destroyed, along with lookup, parenting, Euler angles and the free functions. The
 * lifecycle tests attach labelled recorders that write lines such as "a.create" into one shared
 * journal, then compare it with the expected sequence. Small components defined inside the tests
 * create, destroy or activate objects from within hooks, where the order is hardest to keep. The
 * journal outlives the engine, so the fixture empties it before its tests.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "Recorder.h"

using namespace platform;

namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal.clear(); }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    Engine engine;
};

// The object takes ownership, and the reference returned is to the recorder just built, so the
// cast is valid. It may be used until that component is destroyed. On an active object the create
// line is already in the journal when this returns.
Recorder& Labelled(GameObject& object, const std::string& label) {
    // The label must be set before the component comes into being, so build it detached first.
    auto recorder = std::make_unique<Recorder>();
    recorder->label = label;
    return static_cast<Recorder&>(object.AddComponent(std::move(recorder)));
}

TEST_F(EngineTest, CreationRunsAtOnceAndStartRunsBeforeTheFirstFrame) {
    GameObject& a = engine.CreateObject("a");
    Labelled(a, "a");
    GameObject& b = engine.CreateObject("b");
    Labelled(b, "b");
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"a.create", "b.create"}));
    Frame();
    Frame();
    // Both starts come before either frame hook, so starting is a pass of its own and not a step
    // just before each component's first OnFrame. The second frame repeats no start.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"a.create", "b.create", "a.start", "b.start", "a.frame",
                                                           "b.frame", "a.frame", "b.frame"}));
}

TEST_F(EngineTest, ObjectCreatedInAFrameHookStartsInTheNextFrame) {
    struct Spawner : Component {
        void OnFrame() override {
            // Without this guard the second frame would spawn another object and add a further
            // late.create line.
            if (spawned) return;
            spawned = true;
            Labelled(CreateGameObject("late"), "late");
        }
        bool spawned = false;
    };
    engine.CreateObject("spawner").AddComponent<Spawner>();
    Frame();
    // The object appeared after this frame's start pass, so it gets neither start nor frame hook
    // until the next one.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"late.create"}));
    Frame();
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"late.create", "late.start", "late.frame"}));
}

TEST_F(EngineTest, DeferredDestructionTakesEffectAtTheEndOfTheFrame) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent);
    Labelled(child, "child");
    Handle<GameObject> parentHandle(parent);
    Handle<GameObject> childHandle(child);

    struct Killer : Component {
        Handle<GameObject> target;
        bool seenAliveAfterDestroy = false;
        void OnFrame() override {
            if (!target) return;
            Destroy(*target);
            // Read straight after Destroy, inside the same hook: the object is only marked and
            // stays reachable until the frame ends.
            seenAliveAfterDestroy = target.IsAlive();
        }
    };
    auto& killer = engine.CreateObject("killer").AddComponent<Killer>();
    killer.target = parentHandle;
    Frame();
    EXPECT_TRUE(killer.seenAliveAfterDestroy);
    EXPECT_FALSE(parentHandle.IsAlive());
    // Only the parent was named for destruction; the child goes with it, and its own destroyed
    // hook still runs.
    EXPECT_FALSE(childHandle.IsAlive());
    EXPECT_EQ(Recorder::journal.back(), "child.destroyed");
    // Access through a dead handle throws, so stale use shows up as an error instead of a read of
    // freed memory.
    EXPECT_THROW(parentHandle->Name(), DeadHandleError);
}

TEST_F(EngineTest, ImmediateDestructionIsAtOnceAndSafeInsideAFrame) {
    GameObject& victim = engine.CreateObject("victim");
    Labelled(victim, "victim");
    Handle<GameObject> handle(victim);
    // Comes before the victim's first frame, so its journal goes from create straight to
    // destroyed, with no start.
    engine.DestroyImmediate(victim);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(Recorder::journal.back(), "victim.destroyed");
    Frame();  // the removed component must not be called
    EXPECT_EQ(std::count(Recorder::journal.begin(), Recorder::journal.end(), "victim.frame"), 0);
}

TEST_F(EngineTest, FrameHooksRunInCreationOrderThroughHooklessDisabledAndDestroyedComponents) {
    struct Hookless : Component {};
    struct Remover : Component {
        Handle<GameObject> target;
        void OnFrame() override {
            if (target) DestroyImmediate(*target);
        }
    };
    // Created first, so its hook runs before the recorders' hooks and the removal happens while
    // later components still wait for their turn in the same frame.
    auto& remover = engine.CreateObject("remover").AddComponent<Remover>();
    std::vector<Recorder*> recorders;
    for (const char* label : {"a", "b", "c"}) {
        GameObject& object = engine.CreateObject(label);
        // A component without hooks stands before each recorder, so dropping it from the visits
        // must not skip or reorder its neighbour.
        object.AddComponent<Hookless>();
        recorders.push_back(&Labelled(object, label));
    }
    GameObject& victim = engine.CreateObject("victim");
    Labelled(victim, "victim");
    Recorder& b = *recorders[1];
    // Disabled before its first frame, b is not started either; its start comes in the first frame
    // after it is enabled again.
    b.SetEnabled(false);
    Frame();  // the hookless ones leave the visits here
    EXPECT_EQ(Recorder::journal.back(), "victim.frame");
    Recorder::journal.clear();
    remover.target = Handle<GameObject>(victim);
    b.SetEnabled(true);
    Frame();
    Labelled(engine.CreateObject("d"), "d");
    Frame();
    // In the second frame b starts, the remover destroys the victim before its turn, then a, b and
    // c run, with b in its old place and not at the end. d is created between frames, so in the
    // third it starts and then runs last.
    EXPECT_EQ(Recorder::journal,
              (std::vector<std::string>{"b.start", "victim.destroyed", "a.frame", "b.frame", "c.frame", "d.create",
                                        "d.start", "a.frame", "b.frame", "c.frame", "d.frame"}));
}

TEST_F(EngineTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void OnFrame() override { throw DeadHandleError(); }
    };
    // The thrower is created before the recorder, so good.frame can follow only if the exception
    // is caught around the single hook and does not end the frame.
    engine.CreateObject("bad").AddComponent<Thrower>();
    Labelled(engine.CreateObject("good"), "good");
    Frame();
    EXPECT_EQ(Recorder::journal.back(), "good.frame");
}

TEST_F(EngineTest, FindingByNamePathTagAndType) {
    GameObject& root = engine.CreateObject("root");
    GameObject& canvas = engine.CreateObject("Canvas", &root);
    GameObject& hidden = engine.CreateObject("hidden", &canvas);
    hidden.SetTag("ball");
    Labelled(hidden, "hidden");
    GameObject& shown = engine.CreateObject("shown", &canvas);
    shown.SetTag("ball");

    // A plain name is found at any depth: Canvas is a child of root.
    EXPECT_EQ(engine.Find("Canvas"), &canvas);
    EXPECT_EQ(engine.Find("root/Canvas/shown"), &shown);
    EXPECT_EQ(engine.Find("Canvas/shown"), nullptr);  // a path starts at a root object
    EXPECT_EQ(engine.FindWithTag("ball"), &hidden);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(), nullptr);

    // Deactivating removes the object from the searches by name, tag and type, so the tag search
    // moves on to shown.
    hidden.SetActive(false);
    EXPECT_EQ(engine.Find("hidden"), nullptr);
    EXPECT_EQ(engine.FindWithTag("ball"), &shown);
    EXPECT_EQ(engine.FindAllWithTag("ball").size(), 1u);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    // Tag and name together: active objects only, the first in the order FindAllWithTag gives.
    EXPECT_EQ(engine.FindWithTagAndName("ball", "hidden"), nullptr);
    EXPECT_EQ(engine.FindWithTagAndName("ball", "shown"), &shown);
    EXPECT_EQ(engine.FindWithTagAndName("ball", "Canvas"), nullptr) << "the name needs the tag";
    GameObject& twin = engine.CreateObject("shown", &root);
    twin.SetTag("ball");
    ASSERT_EQ(engine.FindAllWithTag("ball").size(), 2u);
    // Which twin comes first is left open here; the test only asks that both calls agree.
    EXPECT_EQ(engine.FindWithTagAndName("ball", "shown"), engine.FindAllWithTag("ball").front());
    EXPECT_EQ(root.FindChild("Canvas/hidden"), &hidden);  // relative paths see inactive children
}

// A creation hook that switches on another tree, in the middle of switching on its own, leaves
// neither tree half made.
TEST_F(EngineTest, ACreationHookThatSwitchesOnAnotherTreeLeavesBothWhole) {
    struct SwitchesOn : Component {
        GameObject* other = nullptr;
        void OnCreate() override { other->SetActive(true); }
    };
    GameObject& b = engine.CreateObject("b");
    // Switched off while still empty, because a component added to an inactive tree keeps its
    // creation hook waiting. Nothing is journalled until a is switched on.
    b.SetActive(false);
    Labelled(b, "b");
    Labelled(engine.CreateObject("b1", &b), "b1");
    GameObject& a = engine.CreateObject("a");
    a.SetActive(false);
    Labelled(a, "a");
    auto switcher = std::make_unique<SwitchesOn>();
    // OnCreate dereferences this pointer, so it is set while the component is still detached.
    switcher->other = &b;
    engine.CreateObject("a1", &a).AddComponent(std::move(switcher));
    Labelled(engine.CreateObject("a2", &a), "a2");
    a.SetActive(true);
    // After a is created, the hook on a1 switches b on, which creates b and b1 in full before
    // control returns; the interrupted walk then goes on with a2. Each label appears exactly once.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"a.create", "b.create", "b1.create", "a2.create"}));
}

TEST_F(EngineTest, InactiveObjectIsCreatedWhenFirstActivated) {
    GameObject& object = engine.CreateObject("later");
    object.SetActive(false);
    Labelled(object, "later");
    // A frame passes first to show that waiting does not end by itself. Activation then runs the
    // creation hook at once, without needing another frame.
    Frame();
    EXPECT_TRUE(Recorder::journal.empty());
    object.SetActive(true);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"later.create"}));
    Frame();
    EXPECT_EQ(Recorder::journal.back(), "later.frame");
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    GameObject& a = engine.CreateObject("a");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    GameObject& b = engine.CreateObject("b");
    b.transform().SetLocalPosition({10, 0, 5});
    // With true, the local pose is worked out anew so that the world position stays at (10, 0, 5),
    // although the new parent is both moved and turned.
    b.SetParent(&a, true);
    EXPECT_NEAR(glm::distance(b.transform().Position(), Vec3(10, 0, 5)), 0.0f, 1e-4f);
    GameObject& c = engine.CreateObject("c");
    c.transform().SetLocalPosition({0, 0, 1});
    // With false, the local (0, 0, 1) is kept and read in the parent's space: turned to (1, 0, 0)
    // and moved by (10, 0, 0), it gives (11, 0, 0).
    c.SetParent(&a, false);
    // 90 degrees about y turns local +z into world +x.
    EXPECT_NEAR(glm::distance(c.transform().Position(), Vec3(11, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(c.Parent(), &a);
    c.SetParent(nullptr, true);
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_NEAR(glm::distance(c.transform().Position(), Vec3(11, 0, 0)), 0.0f, 1e-4f);
}

struct EulerCase {
    Vec3 euler;
    Vec3 forward;  // where local +z points
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AnglesApplyAboutZThenXThenYAndReadBack) {
    const EulerCase& c = GetParam();
    const Quat q = EulerToQuat(c.euler);
    EXPECT_NEAR(glm::distance(q * Vec3(0, 0, 1), c.forward), 0.0f, 1e-4f);
    const Quat back = EulerToQuat(QuatToEuler(q));
    // Different angles can describe one rotation, so the rotations are compared and not the
    // numbers. A quaternion and its negative also mean the same rotation, hence the absolute
    // value; it is 1 when they match.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f);
}

// Forward works out as (sin y cos x, -sin x, cos y cos x). For x = 60 that is (0, -0.866, 0.5), so
// a positive x angle points downwards, and a turn about z alone leaves forward at +z.
INSTANTIATE_TEST_SUITE_P(Convention, EulerTest,
                         ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}}, EulerCase{{90, 0, 0}, {0, -1, 0}},
                                           EulerCase{{0, 0, 90}, {0, 0, 1}}, EulerCase{{60, 0, 0}, {0, -0.8660254f, 0.5f}},
                                           EulerCase{{5, -25, 0}, {-0.4210002f, -0.0871557f, 0.9028555f}},
                                           EulerCase{{0, 155, 0}, {0.4226183f, 0, -0.9063078f}},
                                           EulerCase{{0, -180, 60}, {0, 0, -1}}));

TEST(Euler, ReadsBackUnityStyleAngles) {
    const Vec3 angles = QuatToEuler(EulerToQuat({30, 45, 60}));
    EXPECT_NEAR(angles.x, 30, 1e-3);
    EXPECT_NEAR(angles.y, 45, 1e-3);
    EXPECT_NEAR(angles.z, 60, 1e-3);
    const Vec3 wrapped = QuatToEuler(EulerToQuat({0, -25, 0}));
    // A negative angle comes back as its positive equivalent: -25 + 360 = 335.
    EXPECT_NEAR(wrapped.y, 335, 1e-3);
}

}  // namespace

namespace {

// Game code asks without first checking that an engine runs.
TEST(FreeFunctions, AnswerNothingThereWithoutAnEngineAndFindEveryActiveComponentWithOne) {
    // This test uses no fixture, since that would already hold an engine. It also relies on the
    // engines of earlier tests no longer counting as current once destroyed.
    ASSERT_EQ(CurrentEngine(), nullptr);
    EXPECT_EQ(CurrentInput(), nullptr);
    EXPECT_EQ(Find("Anything"), nullptr);
    EXPECT_EQ(Find("a/b"), nullptr);
    EXPECT_EQ(FindWithTag("Player"), nullptr);
    EXPECT_TRUE(FindAllWithTag("Player").empty());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
    // With no engine, time answers with fixed defaults: no delta, no frames and a target rate of
    // 60.
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    // With no engine to carry them out, these calls must simply return. The loose object lives on
    // the stack outside any engine, and Destroy does not even mark it.
    LoadScene("Nowhere");
    GameObject loose("loose");
    Destroy(loose);
    DontDestroyOnLoad(loose);
    EXPECT_FALSE(loose.IsBeingDestroyed());

    // Constructing an engine makes it the current one, and the free functions work on it from here
    // on.
    Engine engine;
    EXPECT_EQ(CurrentEngine(), &engine);
    EXPECT_EQ(CurrentInput(), &engine.input());
    GameObject& first = engine.CreateObject("first");
    Recorder& a = first.AddComponent<Recorder>();
    Recorder& b = engine.CreateObject("child", &first).AddComponent<Recorder>();
    // AddComponent returns the component, so the chain steps back to its object to switch it off.
    // This recorder is the one missing from the expected list.
    engine.CreateObject("off").AddComponent<Recorder>().gameObject().SetActive(false);
    Recorder& c = engine.CreateObject("second").AddComponent<Recorder>();
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&a, &b, &c}));
}

}  // namespace
