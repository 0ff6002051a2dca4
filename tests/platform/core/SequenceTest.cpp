#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace platform;

namespace {

// Records the frame of each step of its sequences.
struct Stepper : Component {
    std::vector<std::string> steps;
    std::vector<const int*> homes;

    Sequence Waits(double seconds) {
        steps.push_back("begin@" + std::to_string(Engine::Current().FrameCount()));
        co_await WaitSeconds(seconds);
        steps.push_back("end@" + std::to_string(Engine::Current().FrameCount()));
    }
    Sequence Frames() {
        steps.push_back("a");
        co_await NextFrame();
        steps.push_back("b@" + std::to_string(Engine::Current().FrameCount()));
    }
    Sequence Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        steps.push_back("flag@" + std::to_string(Engine::Current().FrameCount()));
    }
    // Holds a few hundred bytes of its own across waits; each copy must find them as it left them.
    Sequence KeepsItsOwn(int seed, std::vector<int>* sums) {
        int values[100];
        for (int i = 0; i < 100; ++i) values[i] = seed * 1000 + i;
        homes.push_back(values);  // known outside, so the values live in the frame across the waits
        co_await NextFrame();
        co_await WaitSeconds(0.05 * (seed % 4));
        int sum = 0;
        for (int i = 0; i < 100; ++i) sum += values[i] - seed * 1000;
        sums->push_back(seed * 10000 + sum);
    }
    Sequence StopsItself() {
        steps.push_back("before");
        StopSequence("self");
        co_await NextFrame();
        steps.push_back("after");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60.0f);
    }
    Engine engine;
    Stepper& stepper = engine.CreateObject("stepper").AddComponent<Stepper>();
};

TEST_F(SequenceTest, FirstStepRunsAtOnce) {
    stepper.StartSequence("wait", stepper.Waits(1.0));
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"begin@0"}));
    EXPECT_TRUE(stepper.IsSequenceRunning("wait"));
}

struct WaitCase {
    double seconds;
    int resumeFrame;
};
class WaitSecondsTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesOnTheFirstFrameAtOrAfterItsTime) {
    Frames(1);  // started inside frame time 1/60
    stepper.StartSequence("wait", stepper.Waits(GetParam().seconds));
    Frames(200);
    ASSERT_EQ(stepper.steps.size(), 2u);
    EXPECT_EQ(stepper.steps[1], "end@" + std::to_string(GetParam().resumeFrame));
}

// 60 frames a second: a wait of 1.5 s begun after frame 1 ends at frame 91; zero waits a frame.
INSTANTIATE_TEST_SUITE_P(Times, WaitSecondsTest,
                         ::testing::Values(WaitCase{0.0, 2}, WaitCase{1.5, 91}, WaitCase{3.0, 181},
                                           WaitCase{0.01, 2}, WaitCase{0.02, 3}));

TEST_F(SequenceTest, NextFrameAndWaitUntil) {
    bool flag = false;
    stepper.StartSequence("frames", stepper.Frames());
    stepper.StartSequence("until", stepper.Until(&flag));
    Frames(3);
    flag = true;
    Frames(1);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"a", "b@1", "flag@4"}));
}

TEST_F(SequenceTest, StopByNameEndsOnlyThatSequence) {
    stepper.StartSequence("one", stepper.Waits(0.1));
    stepper.StartSequence("two", stepper.Waits(0.1));
    stepper.StopSequence("one");
    Frames(20);
    EXPECT_EQ(std::count(stepper.steps.begin(), stepper.steps.end(), "end@6"), 1);
    EXPECT_FALSE(stepper.IsSequenceRunning("two"));
}

TEST_F(SequenceTest, ASequenceMayStopItself) {
    stepper.StartSequence("self", stepper.StopsItself());
    Frames(3);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"before"}));
}

TEST_F(SequenceTest, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
    stepper.StartSequence("wait", stepper.Waits(0.1));
    stepper.gameObject().SetActive(false);
    Frames(20);
    stepper.gameObject().SetActive(true);
    Frames(20);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"begin@0"}));

    auto& other = engine.CreateObject("other").AddComponent<Stepper>();
    other.StartSequence("wait", other.Waits(0.1));
    Destroy(other.gameObject());
    Frames(20);  // must not resume into a destroyed component
}

TEST_F(SequenceTest, DelayedCallRunsOnceWhenItsTimeHasCome) {
    int calls = 0;
    stepper.CallLater("ping", 0.5, [&] { ++calls; });
    stepper.CallLater("cancelled", 0.5, [&] { calls += 100; });
    stepper.CancelCall("cancelled");
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

// Sequence frames are kept and handed out again; hundreds alive at once, started in waves that
// reuse what the last wave left, must never share memory.
TEST_F(SequenceTest, ManySequencesAliveAtOnceEachKeepTheirOwnState) {
    for (int wave = 0; wave < 3; ++wave) {
        std::vector<int> sums;
        for (int seed = 0; seed < 300; ++seed)
            stepper.StartSequence("keep" + std::to_string(seed), stepper.KeepsItsOwn(seed, &sums));
        Frames(30);
        ASSERT_EQ(sums.size(), 300u) << "wave " << wave;
        std::sort(sums.begin(), sums.end());
        for (int seed = 0; seed < 300; ++seed) EXPECT_EQ(sums[static_cast<std::size_t>(seed)], seed * 10000 + 4950);
    }
}

}  // namespace
