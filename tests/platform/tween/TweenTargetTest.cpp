/*
 * Runs each kind of tween against real objects and checks where it ends, what happens when its
 * target disappears, and how failures are reported. Tables of callables start a tween, test its
 * end state or destroy its target, so one test body serves all kinds. Every callable receives the
 * fixture and works on its parent, child and components. The remaining tests cover rotation paths,
 * setters that throw or are absent, and engines whose tween system was never installed or is
 * already gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/tween/TweenFixture.h"

namespace platform::testing {
namespace {

// A turned and moved parent, so world and local values differ.
class TweenTargets : public TweenFixture {
public:
    // The child's world position becomes (11, 1, -1): the quarter turn about y carries its local
    // (1, 1, 1) to (1, 1, -1), and the parent adds 10 on x. A tween that mixed up world and local
    // space would miss its target.
    TweenTargets() {
        parent.transform().SetLocalPosition({10, 0, 0});
        parent.transform().SetLocalEulerAngles({0, 90, 0});
        child.transform().SetLocalPosition({1, 1, 1});
        child.transform().SetLocalEulerAngles({0, 10, 0});
    }

    // The initialisers run in declaration order, after the base has built the engine and before
    // the constructor body. The parent must stay above the child, and the child above its
    // components.
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent);
    CanvasGroup& group = child.AddComponent<CanvasGroup>();
    Lens& lens = child.AddComponent<Lens>();
};

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. For unit quaternions this limit allows a difference of about half a degree.
bool SameRotation(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}
bool Near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

// Describes one kind of tween by how to start it and how to recognise its end. The callables get
// the fixture as an argument because the table is built before any fixture exists, and they can
// use its members because those are public.
struct KindCase {
    const char* name;
    std::function<TweenHandle(TweenTargets&, float seconds)> start;
    std::function<bool(TweenTargets&)> reachedEnd;
};

class TweenKinds : public TweenTargets, public ::testing::WithParamInterface<std::tuple<KindCase, float>> {};

// World results pass through the turned parent and are compared with a tolerance. Local positions,
// the alpha and the plain float are compared exactly, since the last write should be the target
// itself.
const KindCase kKinds[] = {
    {"Move",
     [](TweenTargets& f, float s) {
         return DoMove(f.child, {1, 2, 3}, s);
     },
     [](TweenTargets& f) {
         return Near(f.child.transform().Position(), {1, 2, 3});
     }},
    {"LocalMove",
     [](TweenTargets& f, float s) {
         return DoLocalMove(f.child.transform(), {1, 2, 3}, s);
     },
     [](TweenTargets& f) { return f.child.transform().LocalPosition() == Vec3(1, 2, 3); }},
    {"MoveX", [](TweenTargets& f, float s) { return DoMoveX(f.child, 5, s); },
     [](TweenTargets& f) {
         // Only the one world axis moves.
         return Near(f.child.transform().Position(), {5, 1, -1});
     }},
    {"LocalMoveZ", [](TweenTargets& f, float s) { return DoLocalMoveZ(f.child, 4, s); },
     [](TweenTargets& f) { return f.child.transform().LocalPosition() == Vec3(1, 1, 4); }},
    {"Rotate",
     [](TweenTargets& f, float s) {
         return DoRotate(f.child, {60, 0, 0}, s);
     },
     [](TweenTargets& f) {
         return SameRotation(f.child.transform().Rotation(), EulerToQuat({60, 0, 0}));
     }},
    {"LocalRotate",
     [](TweenTargets& f, float s) {
         return DoLocalRotate(f.child, {0, -180, 60}, s);
     },
     [](TweenTargets& f) {
         return SameRotation(f.child.transform().LocalRotation(), EulerToQuat({0, -180, 60}));
     }},
    {"RelativeLocalRotate",
     [](TweenTargets& f, float s) {
         // The child starts at 10 degrees about y, so a relative 20 must end at 30. Treated as
         // absolute, it would end at 20.
         return DoLocalRotate(f.child, {0, 20, 0}, s).SetRelative();
     },
     [](TweenTargets& f) {
         return SameRotation(f.child.transform().LocalRotation(), EulerToQuat({0, 30, 0}));
     }},
    {"Fade", [](TweenTargets& f, float s) { return DoFade(f.group, 0, s); },
     [](TweenTargets& f) { return f.group.Alpha() == 0.0f; }},
    {"Float",
     [](TweenTargets& f, float s) {
         // The getter and setter capture a local reference to the component. They keep working
         // after this function returns because the reference is bound to the component and not to
         // a local object.
         Lens& lens = f.lens;
         return DoFloat(
             lens, [&lens] { return lens.fieldOfView; }, [&lens](float v) { lens.fieldOfView = v; }, 100, s);
     },
     [](TweenTargets& f) { return f.lens.fieldOfView == 100.0f; }},
};

TEST_P(TweenKinds, EndsExactlyAtItsTargetAndCompletes) {
    const auto& [kind, seconds] = GetParam();
    bool completed = false;
    TweenHandle tween = kind.start(*this, seconds).OnComplete([&] { completed = true; });
    // For a length of zero this still runs two frames, which an instant tween needs because it
    // writes on its first update.
    RunSeconds(seconds);
    EXPECT_TRUE(kind.reachedEnd(*this));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(tween.IsActive());
}

INSTANTIATE_TEST_SUITE_P(TweenTargets, TweenKinds,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Values(0.0f, 0.5f)),
                         [](const auto& info) {
                             // Each kind runs with both durations, so the suffix keeps the
                             // generated names unique, for example MoveInstant and MoveTimed.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0.0f ? "Instant" : "Timed");
                         });

TEST_F(TweenTargets, ARotationTurnsByTheShortestWayFromItsStart) {
    GameObject& rig = engine.CreateObject("rig");
    rig.transform().SetEulerAngles({0, 20, 0});
    DoRotate(rig, {0, 80, 0}, 1.0f).SetEase(Ease::Linear);
    // Thirty frames are half of the one second length, so a linear turn from 20 to 80 degrees
    // stands at 50.
    RunFrames(30);
    EXPECT_TRUE(SameRotation(rig.transform().Rotation(), EulerToQuat({0, 50, 0})));
    // From 350 to 10 degrees is a turn of 20, not 340.
    rig.transform().SetEulerAngles({0, 350, 0});
    // The first turn is only half done and would go on writing to the same rotation, so it is
    // ended before the second starts.
    KillTweens(rig);
    DoRotate(rig, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    RunFrames(30);
    // Halfway along the short turn from 350 to 10 is 360, the same as 0. The long way round would
    // pass through 180 here.
    EXPECT_TRUE(SameRotation(rig.transform().Rotation(), EulerToQuat({0, 0, 0})));
}

// Pairs a tween with the way its target is lost: the object itself, its parent, or just the
// component that the tween writes to.
struct TargetLossCase {
    const char* name;
    std::function<TweenHandle(TweenTargets&)> start;
    std::function<void(TweenTargets&)> destroy;
};

class TweenTargetLoss : public TweenTargets, public ::testing::WithParamInterface<TargetLossCase> {};

const TargetLossCase kLosses[] = {
    {"ObjectDestroyed", [](TweenTargets& f) { return DoLocalMoveY(f.child, 10, 1); },
     [](TweenTargets& f) { Destroy(f.child); }},
    {"ParentDestroyed",
     [](TweenTargets& f) {
         return DoRotate(f.child, {0, 90, 0}, 1);
     },
     [](TweenTargets& f) { Destroy(f.parent); }},
    {"CanvasGroupDestroyed", [](TweenTargets& f) { return DoFade(f.group, 0, 1); },
     [](TweenTargets& f) { Destroy(f.group); }},
    // The setter reaches into the owner; once it is gone a call would be a use after free.
    {"FloatOwnerDestroyed",
     [](TweenTargets& f) {
         // A raw pointer is captured, so the lambdas cannot tell whether the component still
         // exists. Only the tween's own check of its target keeps them from being called too late.
         Lens* lens = &f.lens;
         return DoFloat(
             *lens, [lens] { return lens->fieldOfView; }, [lens](float v) { lens->fieldOfView = v; }, 100, 1);
     },
     [](TweenTargets& f) { Destroy(f.lens); }},
};

TEST_P(TweenTargetLoss, EndsWithoutCompletingOnceItsTargetIsDestroyed) {
    bool completed = false;
    TweenHandle tween = GetParam().start(*this).OnComplete([&] { completed = true; });
    RunFrames(5);
    // Confirms that the tween is under way after five of its sixty frames. Otherwise the later
    // inactive state would prove nothing about the loss of the target.
    ASSERT_TRUE(tween.IsActive());
    GetParam().destroy(*this);
    // Runs past the full length of the tween, so a completion that was merely delayed would still
    // be caught.
    RunSeconds(1.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(TweenTargets, TweenTargetLoss, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTargets, ASetterThatFailsStopsOnlyItsOwnTweenWithAnError) {
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    // The setter throws on its first call. The exception must be caught inside the update, or it
    // would leave the frame and stop the fade as well.
    TweenHandle failing = DoFloat(
        lens, [] { return 0.0f; }, [](float) { throw std::runtime_error("no camera"); }, 1, 1);
    // Started after the failing tween and so updated behind it in the same frame. Reaching zero
    // shows that the update went on past the failure.
    DoFade(group, 0, 0.5f);
    RunSeconds(0.5f);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(group.Alpha(), 0.0f);
    // The failure must leave a trace in the log, since nothing else tells the caller why the tween
    // stopped.
    EXPECT_FALSE(Log::Captured().empty());
    Log::CaptureForTests(false);
}

TEST_F(TweenTargets, AFloatTweenWithoutASetterIsRefused) {
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    TweenHandle tween = DoFloat(
        lens, [&] { return lens.fieldOfView; }, nullptr, 100, 1);
    // Refusal gives back an inactive handle at once, without waiting for a frame, and no exception
    // reaches the caller.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(Log::Captured().empty());
    Log::CaptureForTests(false);
}

TEST(TweenInstallation, WithoutASystemATweenLogsAnErrorAndDoesNothing) {
    Engine engine;
    GameObject& object = engine.CreateObject("object");
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    // The chained calls run on an inactive handle and must do nothing. They must also add no
    // messages, as exactly one entry is expected for the whole line.
    TweenHandle tween = DoLocalMoveX(object, 5, 0).SetEase(Ease::Linear).OnComplete([] {});
    engine.Frame(kFrame);
    EXPECT_EQ(object.transform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Log::Captured().size(), 1u);
    Log::CaptureForTests(false);
}

TEST(TweenInstallation, AnEngineThatOutlivesItsTweenSystemKeepsRunning) {
    Engine engine;
    GameObject& object = engine.CreateObject("object");
    {
        // Declared in an inner block so that the system is destroyed while the engine that uses it
        // and the tweened object live on.
        TweenSystem tweens;
        engine.AddModule(tweens);
        EXPECT_EQ(TweenSystem::Current(), &tweens);
        DoLocalMoveX(object, 5, 1);
        engine.Frame(kFrame);
    }
    // The system must withdraw itself as the current one when destroyed, or the tween functions
    // would go on using a dead object.
    EXPECT_EQ(TweenSystem::Current(), nullptr);
    engine.Frame(kFrame);
    // Only one frame of the one second tween was run, so the object must still be short of its
    // target and nothing may finish the move later.
    EXPECT_LT(object.transform().LocalPosition().x, 5.0f);
}

}  // namespace
}  // namespace platform::testing
