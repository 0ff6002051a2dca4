/*
 * Plays scripted input and advert lines through the real executable, then checks the event log and
 * the final state it leaves. Log indexes from Find tell which of two events came first, while the
 * frame fields tell when each happened. The scripts cover a reward before the advert closes, a
 * reward after it, and loads that keep failing.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/run/HeadlessRun.h"

namespace {

using e2etest::HeadlessRun;
using platform::Json;

constexpr const char* kVideoPower = "TopDialog(Clone)/Canvas/power/button_upgrade_video_power";

// Each search resumes one past the last match, so no line counts twice, and the -1 of a failed
// Find ends the loop. The default empty fields match every line of that event.
int Count(const HeadlessRun& run, const std::string& event, const Json& fields = Json::object()) {
    int count = 0;
    for (int at = run.Find(event, fields); at >= 0; at = run.Find(event, fields, at + 1)) ++count;
    return count;
}

// Three runs played and collected, each reloading the main scene, then one advert watched for a free
// power level.
TEST(AdvertScript, AWatchedAdvertRaisesTheLevelOnceAfterThreeReloads) {
    std::ostringstream script;
    for (int run = 0; run < 3; ++run) {
        // Runs start 700 frames apart: the third at 1400, with its tap at 1410 and collect at
        // 2050, which leaves 100 frames before the advert lines begin at 2150.
        const int start = run * 700;
        script << start + 10 << " down 540 960\n"
               << start + 14 << " up\n"
               << start + 650 << " click ResultDialog(Clone)/Canvas/button_collect\n";
    }
    script << "2150 ads ready\n2160 click " << kVideoPower << "\n2180 ads reward\n2190 ads close\n2250 quit\n";
    HeadlessRun run(script.str(), 2350);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Count(run, "collected", {{"button", "ButtonCollect"}}), 3);
    EXPECT_EQ(run.state["player"]["LevelPower"], 2);
    EXPECT_EQ(Count(run, "video_grant"), 1);
    EXPECT_GE(run.Find("video_grant", {{"button", "ButtonUpgradeVideoPower"}, {"via", "advert"}, {"granted", true}}), 0);
    const int shown = run.Find("advert_call", {{"call", "show"}});
    const int granted = run.Find("video_grant");
    EXPECT_GE(shown, 0);
    EXPECT_LT(shown, granted) << "the level comes with the reward, after the advert";
    // One handler per event must remain after the reloads.
    for (const char* event : {"loaded", "load_failed", "display_failed", "displayed", "clicked", "hidden",
                              "received_reward"})
        EXPECT_EQ(run.state["ads"]["handlers"][event], 1) << event;
    EXPECT_EQ(run.state["ads"]["showing"], false);
    EXPECT_EQ(run.state["ads"]["ready"], true) << "the next advert is loaded after the close";
}

// The SDK may report the reward after the close: the level still comes, once, and the next advert loads.
TEST(AdvertScript, ARewardAfterTheCloseRaisesTheLevelOnce) {
    std::ostringstream script;
    script << "20 ads ready\n30 click " << kVideoPower
           << "\n50 ads close\n60 ads reward\n70 ads reward\n100 quit\n";
    HeadlessRun run(script.str(), 200);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.state["player"]["LevelPower"], 2);
    EXPECT_EQ(Count(run, "video_grant"), 1) << "the second reward of the one advert grants nothing";
    const int hidden = run.Find("advert_event", {{"name", "hidden"}});
    const int shown = run.Find("advert_call", {{"call", "show"}});
    const int granted = run.Find("video_grant");
    ASSERT_GE(shown, 0);
    // Both checks are needed: a hidden of -1 would pass this one alone. Together they also prove
    // granted is a real index before the events are read by it.
    ASSERT_LT(hidden, granted);
    ASSERT_GE(hidden, 0);
    // An input line acts in its own frame (the click's release 6 frames on), a device line between frames.
    EXPECT_EQ(run.events[shown]["frame"], 36);
    EXPECT_EQ(run.events[hidden]["frame"], 49);
    // Frame 59 belongs to the reward line at 60, so the first reward grants the level and the one
    // at 70 adds nothing.
    EXPECT_EQ(run.events[granted]["frame"], 59);
    EXPECT_EQ(run.state["ads"]["showing"], false);
    EXPECT_EQ(run.state["ads"]["ready"], true);
}

// With no fill the loads follow 2, 4, 8, 16, 32, 64, 64 s, one at a time; the run keeps going meanwhile.
TEST(AdvertScript, FailedLoadsBackOffAndNeverDouble) {
    // The first six delays add up to 126 s, about 7560 frames at 60 a second, so the seventh load
    // fits before the quit at 8000. Its failure logs a seventh delay whose retry is not reached.
    HeadlessRun run("5 ads fail\n10 down 540 960\n14 up\n650 click ResultDialog(Clone)/Canvas/button_collect\n"
                    "8000 quit\n",
                    8100);
    ASSERT_EQ(run.exitCode, 0);
    std::vector<int> loadFrames, retryFrames;
    std::vector<double> delays;
    for (const Json& line : run.events) {
        if (line.value("event", "") == "advert_call" && line["call"] == "load") loadFrames.push_back(line["frame"]);
        if (line.value("event", "") == "advert_retry") {
            delays.push_back(line["seconds"]);
            retryFrames.push_back(line["frame"]);
        }
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    ASSERT_EQ(loadFrames.size(), 7u) << "the first load and one per retry that has come";
    // Load 0 has no retry before it, so load i pairs with retry i - 1: a 2 s delay must put load 1
    // about 120 frames after retry 0.
    for (std::size_t i = 1; i < loadFrames.size(); ++i)
        EXPECT_NEAR(loadFrames[i] - retryFrames[i - 1], delays[i - 1] * 60, 2) << "retry " << i;
    EXPECT_EQ(run.state["ads"]["retryAttempt"], 7);
}

}  // namespace
