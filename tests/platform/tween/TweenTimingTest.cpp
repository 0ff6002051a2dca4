/*
 * Pins down when tweens start, write, complete and stop, counted in frames of one sixtieth of a
 * second. Creating a tween writes nothing: its start is read on its first update, so anything that
 * moves the object before then counts. Tweens on the same value run in creation order, each
 * writing over the one before. Completion callbacks run during the update that ends a tween, and
 * tweens made there wait for the next frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "tests/platform/tween/TweenFixture.h"

namespace platform::testing {
namespace {

class TweenTiming : public TweenFixture {
protected:
    GameObject& stack = engine.CreateObject("stack");
    float Y() const { return stack.transform().LocalPosition().y; }
};

TEST_F(TweenTiming, NothingMovesBeforeTheFirstUpdate) {
    DoLocalMoveY(stack, 10.0f, 0.0f);
    EXPECT_EQ(Y(), 0.0f);
    RunFrames(1);
    EXPECT_EQ(Y(), 10.0f);
}

TEST_F(TweenTiming, ARelativeTweenTakesItsStartFromItsFirstUpdate) {
    stack.transform().SetLocalPosition({0, -88, 0});
    DoLocalMoveY(stack, 40.0f, 0.6f).SetRelative();
    // Moved after the tween was made but before it first ran: this is where it starts.
    stack.transform().SetLocalPosition({0, -100, 0});
    RunSeconds(0.6f);
    // The start is the -100 set last, so the end is -100 + 40 = -60. A start read at creation
    // would give -88 + 40 = -48.
    EXPECT_FLOAT_EQ(Y(), -60.0f);
}

TEST_F(TweenTiming, AZeroLengthTweenEndsOnItsFirstUpdateAndCompletesOnce) {
    int completions = 0;
    TweenHandle tween = DoLocalMoveY(stack, -88.0f, 0.0f).OnComplete([&] { ++completions; });
    // Even with no length the tween waits for an update, so it is active until the frame below.
    EXPECT_TRUE(tween.IsActive());
    RunFrames(1);
    EXPECT_EQ(Y(), -88.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    RunFrames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTiming, AnInstantSetThenARelativeRiseMadeInTheSameFrameRiseFromTheSetValue) {
    // The plus-one indicator: jump to -88 at once, then rise by 40 from wherever that left it.
    stack.transform().SetLocalPosition({0, 7, 0});
    DoLocalMoveY(stack, -88.0f, 0.0f);
    // On the first update the instant tween writes -88 before this one reads its start, giving -88
    // + 40 = -48. With the start read at creation it would end at 7 + 40 = 47, so creation order
    // matters here.
    DoLocalMoveY(stack, 40.0f, 0.6f).SetRelative();
    RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(Y(), -48.0f);
}

TEST_F(TweenTiming, AnOutBounceDropEndsExactlyOneUnitBelowItsStart) {
    stack.transform().SetLocalPosition({0, 3.3f, 0});
    DoLocalMoveY(stack, -1.0f, 0.45f).SetRelative().SetEase(Ease::OutBounce);
    RunSeconds(0.45f);
    // Compared exactly with the same float sum. The last write must be start plus offset computed
    // once, with no error gathered over the frames of the bounce.
    EXPECT_EQ(Y(), 3.3f + -1.0f);
}

TEST_F(TweenTiming, TweensOnOneValueAllWriteAndTheNewestWritesLast) {
    DoLocalMoveX(stack, 10.0f, 1.0f).SetEase(Ease::Linear);
    TweenHandle newer = DoLocalMoveX(stack, -10.0f, 0.5f).SetEase(Ease::Linear);
    // After 0.25 seconds the older tween is at a positive x, while the newer is about halfway to
    // -10. The sign alone therefore tells which one wrote last.
    RunFrames(15);
    EXPECT_LT(stack.transform().LocalPosition().x, 0.0f) << "the newer tween must have the last word";
    while (newer.IsActive()) RunFrames(1);
    EXPECT_EQ(stack.transform().LocalPosition().x, -10.0f);
    // Once the newer one has ended, the older one is still running and writes again.
    RunSeconds(0.5f);
    EXPECT_EQ(stack.transform().LocalPosition().x, 10.0f);
}

// A row whose setEase is false leaves the easing untouched and so tests the default. Its ease
// field is then not used.
struct HalfwayCase {
    const char* name;
    Ease ease;
    bool setEase;
    float expected;
};

class TweenHalfway : public TweenTiming, public ::testing::WithParamInterface<HalfwayCase> {};

TEST_P(TweenHalfway, IsWhereTheEasingPutsIt) {
    const HalfwayCase& c = GetParam();
    TweenHandle tween = DoLocalMoveY(stack, 10.0f, 1.0f);
    if (c.setEase) tween.SetEase(c.ease);
    // Thirty frames are half of one second. Over a distance of 10, OutQuad gives 10 * (1 - 0.5 *
    // 0.5) = 7.5 and OutBounce 10 * 0.765625 = 7.65625.
    RunFrames(30);
    EXPECT_NEAR(Y(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(TweenTiming, TweenHalfway,
                         ::testing::Values(HalfwayCase{"DefaultIsOutQuad", Ease::OutQuad, false, 7.5f},
                                           HalfwayCase{"Linear", Ease::Linear, true, 5.0f},
                                           HalfwayCase{"OutBounce", Ease::OutBounce, true, 7.65625f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, AKilledTweenStopsWhereItIsWithoutCompleting) {
    bool completed = false;
    TweenHandle tween = DoLocalMoveY(stack, 10.0f, 1.0f).OnComplete([&] { completed = true; });
    RunFrames(10);
    tween.Kill();
    // Read after the kill and before any further frame, so a kill that jumped to the end or
    // allowed one more write would show up in a later check or in the completion flag.
    const float stoppedAt = Y();
    RunSeconds(1.0f);
    EXPECT_EQ(Y(), stoppedAt);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTiming, KillTweensEndsOnlyThoseOfItsTarget) {
    GameObject& other = engine.CreateObject("other");
    DoLocalMoveY(stack, 10.0f, 1.0f);
    DoLocalRotate(stack, {0, 90, 0}, 1.0f);
    TweenHandle kept = DoLocalMoveY(other, 10.0f, 1.0f);
    RunFrames(1);
    // The tweens were started through the object and are ended through its transform, so both must
    // count as the same target. The result is the number ended, here the move and the turn.
    EXPECT_EQ(KillTweens(stack.transform()), 2);
    const Vec3 stoppedAt = stack.transform().LocalPosition();
    RunSeconds(1.0f);
    EXPECT_EQ(stack.transform().LocalPosition(), stoppedAt);
    EXPECT_EQ(other.transform().LocalPosition().y, 10.0f);
    // This one is inactive because it ran to its end, as the y of 10 above shows, and not because
    // it was killed.
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(KillTweens(stack), 0);
}

TEST_F(TweenTiming, ATweenStartedOnCompletionBeginsInTheNextFrameFromWhereTheFirstEnded) {
    std::vector<float> seen;
    DoLocalMoveY(stack, 1.0f, 0.0f).OnComplete([&] {
        // The inner tween is only queued here, so the push after it records 1. In the next frame
        // it starts from that 1, adds 1 and records 2. Running it in the same update would put
        // both values in the list after one frame.
        DoLocalMoveY(stack, 1.0f, 0.0f).SetRelative().OnComplete([&] { seen.push_back(Y()); });
        seen.push_back(Y());
    });
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(TweenTiming, ANegativeDurationRunsAsAnInstantTween) {
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    DoLocalMoveY(stack, 5.0f, -1.0f);
    RunFrames(1);
    EXPECT_EQ(Y(), 5.0f);
    // The bad length is reported as well as corrected, so the caller's mistake does not pass
    // unnoticed.
    EXPECT_FALSE(Log::Captured().empty());
    Log::CaptureForTests(false);
}

}  // namespace
}  // namespace platform::testing
