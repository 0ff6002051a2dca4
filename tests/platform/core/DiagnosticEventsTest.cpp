/*
 * Checks what the platform reports about itself: event log lines, measured time and the log
 * switch. The event tests install a sink that parses each logged line as JSON into a list, act on
 * components, then compare the list. The sink and the log switch outlive a single test, so each is
 * put back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Animator.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"

namespace {

using platform::Json;

// Collects the event log of one test.
class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::EventLog::SetSink([this](const std::string& line) { events.push_back(Json::parse(line)); });
    }
    // The sink captures this fixture, so it must go before the fixture does; events is destroyed
    // before engine, and a line logged in between would reach a dead list.
    void TearDown() override { platform::EventLog::SetSink(nullptr); }
    platform::Engine engine;
    std::vector<Json> events;
};

TEST_F(EventLogTest, AnimatorTriggersAreLoggedWithTheStateTheyLeave) {
    platform::GameObject& runner = engine.CreateObject("Runner");
    auto& animator = engine.CreateObject("Body", &runner).AddComponent<platform::Animator>();
    animator.SetTransitions({{"StartRunning", "*", "Run"}, {"InAir", "Run", "Air"}});
    animator.SetStates({"Idle", "Run", "Air"}, "Idle");
    animator.SetTrigger("InAir");  // not from Idle: dropped, logged all the same
    animator.SetTrigger("StartRunning");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (Json{{"frame", 0},
                               {"event", "animator_trigger"},
                               {"object", "Runner/Body"},
                               {"trigger", "InAir"},
                               {"state", "Idle"}}));
    // The wildcard source lets this trigger leave Idle, and the logged state is the one it leads
    // to, Run.
    EXPECT_EQ(events[1]["trigger"], "StartRunning");
    EXPECT_EQ(events[1]["state"], "Run");
}

TEST_F(EventLogTest, AParticleEffectLogsEachPlay) {
    auto& sparks = engine.CreateObject("Sparks").AddComponent<platform::ParticleEffect>();
    sparks.Play();
    sparks.Stop();
    sparks.Play();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "particle_played");
    EXPECT_EQ(events[0]["object"], "Sparks");
}

TEST(VirtualTime, SixtyHeadlessFramesMeasureAtLeastOneSecond) {
    platform::Engine engine;
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    // The float nearest 1/60 lies slightly above it, so sixty steps sum to about 1.00000005; the
    // upper bound leaves room for that.
    EXPECT_GE(engine.Realtime(), 1.0);
    EXPECT_LT(engine.Realtime(), 1.0 + 1e-5);
}

TEST(LogSwitch, KeptOnLinesStayOnWhateverIsAsked) {
    platform::Log::KeepOn(false);  // the test program keeps lines on; this test takes the switch itself
    platform::Log::SetEnabled(false);
    EXPECT_FALSE(platform::Log::Enabled());
    platform::Log::KeepOn(true);
    EXPECT_TRUE(platform::Log::Enabled());
    EXPECT_FALSE(platform::Log::Requested()) << "what was asked is still known";
    platform::Log::KeepOn(false);
    EXPECT_FALSE(platform::Log::Enabled());
    platform::Log::SetEnabled(true);
    EXPECT_TRUE(platform::Log::Enabled());
    EXPECT_TRUE(platform::Log::Requested());
    // Later tests in this process expect lines to be kept on.
    platform::Log::KeepOn(true);
}

}  // namespace
