/*
 * Checks the text a TimeManager gives the Text component beside it: the first frame writes
 * MAX_TIME as a whole number, and the next frame leaves the label alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Manager/TimeManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace {

struct TimeCase {
    float maxTime;
    const char* shown;
};

class TimeManagerTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeManagerTest, TheLabelShowsTheTimeTruncatedOnceAndKeepsIt) {
    platform::Engine engine;
    platform::GameObject& object = engine.CreateObject("TimeLabel");
    auto& label = object.AddComponent<platform::Text>();
    auto& time = object.AddComponent<Kelvra::Manager::TimeManager>();
    // Set before the first frame, because the label is written then and not again.
    time.MAX_TIME = GetParam().maxTime;
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(label.GetText(), GetParam().shown);
    label.SetText("changed");
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(label.GetText(), "changed");
}

// Truncation goes toward zero, so -2.7 gives -2, not -3. NaN gives 0, and 1e20 is held at the
// largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(TimeManager, TimeManagerTest,
                         ::testing::Values(TimeCase{30.0f, "30"}, TimeCase{12.9f, "12"},
                                           TimeCase{-2.7f, "-2"}, TimeCase{0.4f, "0"},
                                           TimeCase{std::nanf(""), "0"}, TimeCase{1e20f, "2147483647"}));

}  // namespace
