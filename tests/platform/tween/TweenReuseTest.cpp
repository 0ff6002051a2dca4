/*
 * Checks that tween storage can be used again without an old handle gaining power over a new
 * tween. One tween is ended in each of several ways, a second is started on another object, and
 * every operation is then tried through the old handle. The last test starts a large batch twice,
 * so that the second round runs on storage released by the first, and checks the order of
 * completion and of writing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/tween/TweenFixture.h"

namespace platform::testing {
namespace {

class TweenReuse : public TweenFixture {
protected:
    GameObject& first = engine.CreateObject("first");
    GameObject& second = engine.CreateObject("second");
};

// However a tween ends, its handle stays dead once a new tween has taken over where it was kept.
enum class End { Killed, KilledWithItsTarget, Completed, TargetDestroyed };
struct EndCase {
    const char* name;
    End end;
};

// Combines the engine fixture with a parameter, so the same test body runs once for each way of
// ending a tween.
class TweenEnds : public TweenReuse, public ::testing::WithParamInterface<EndCase> {
protected:
    void EndIt(TweenHandle& tween) {
        switch (GetParam().end) {
            case End::Killed: tween.Kill(); break;
            case End::KilledWithItsTarget: KillTweens(first); break;
            // Lets the 0.1 second tween run out by itself: six frames for its length and two
            // spare.
            case End::Completed: RunSeconds(0.1f); break;
            case End::TargetDestroyed: Destroy(first); break;
        }
    }
};

TEST_P(TweenEnds, AnEndedTweensHandleNeverReachesTheTweenThatFollows) {
    int oldCompletions = 0;
    TweenHandle old = DoLocalMoveX(first, 10.0f, 0.1f).OnComplete([&] { ++oldCompletions; });
    EndIt(old);
    // A frame passes before the handle is checked, so that ends which take effect during an update
    // have been carried out too.
    RunFrames(1);
    ASSERT_FALSE(old.IsActive());
    // This is 1 when the tween ran to its end and 0 for the other ways, so the final check
    // compares with it rather than with a fixed number.
    const int completedBefore = oldCompletions;

    int newCompletions = 0;
    TweenHandle next = DoLocalMoveY(second, 5.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++newCompletions; });
    // These three calls go through the dead handle. If any reached the new tween, it would stop,
    // change its curve or lose its own completion callback.
    old.Kill();
    old.SetEase(Ease::OutBounce);
    old.OnComplete([&] { oldCompletions += 100; });
    EXPECT_TRUE(next.IsActive());
    // Fifteen frames are 0.25 of 0.5 seconds, so a linear move to 5 stands at 2.5. Had the bounce
    // been applied, it would be near 3.83.
    RunFrames(15);
    EXPECT_NEAR(second.transform().LocalPosition().y, 2.5f, 1e-4f) << "still linear, still running";
    RunSeconds(0.5f);
    EXPECT_EQ(second.transform().LocalPosition().y, 5.0f);
    EXPECT_EQ(newCompletions, 1);
    EXPECT_EQ(oldCompletions, completedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TweenEnds,
    ::testing::Values(EndCase{"Killed", End::Killed}, EndCase{"KilledWithItsTarget", End::KilledWithItsTarget},
                      EndCase{"Completed", End::Completed}, EndCase{"TargetDestroyed", End::TargetDestroyed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenReuse, MoreTweensThanAreKeptReadyAllRunAndCompleteInCreationOrder) {
    for (int round = 0; round < 2; ++round) {  // the second round runs in the slots the first left
        std::vector<int> completed;
        std::vector<TweenHandle> handles;
        // Durations cycle through 0, 0.05 and 0.1 seconds, and all tweens write the same x, so
        // both the completion order and the order of writes can be observed.
        for (int i = 0; i < 150; ++i)
            handles.push_back(DoLocalMoveX(first, static_cast<float>(i), 0.05f * static_cast<float>(i % 3))
                                  .OnComplete([&completed, i] { completed.push_back(i); }));
        for (const TweenHandle& handle : handles) EXPECT_TRUE(handle.IsActive());
        RunSeconds(0.1f);
        ASSERT_EQ(completed.size(), 150u);
        // The fifty instant tweens have the indices 0, 3, 6 up to 147 and end in the first update,
        // so entry i / 3 must be i. For example, entry 2 is tween 6.
        for (int i = 0; i < 150; i += 3)
            EXPECT_EQ(completed[static_cast<std::size_t>(i / 3)], i) << "instant ones first, in order";
        // Tween 149 has 149 % 3 = 2, which puts it among the longest, and it was created last, so
        // its write is the final one.
        EXPECT_EQ(first.transform().LocalPosition().x, 149.0f) << "the newest of the longest writes last";
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

}  // namespace
}  // namespace platform::testing
