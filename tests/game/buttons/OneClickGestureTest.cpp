#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Extensions/OneClickGesture.h"

namespace {

using Kelvra::Extensions::OneClickGesture;

// Feeds "down T", "up T" and "click" in order; the result lists the verdict of each judged click,
// "act" or "drop", and re-arms after an accepted one as the registration does.
std::vector<std::string> Play(const std::string& script) {
    OneClickGesture gesture;
    std::vector<std::string> verdicts;
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        std::optional<double> judged;
        double time = 0;
        if (word == "down") {
            words >> time;
            judged = gesture.PointerDown(time);
        } else if (word == "up") {
            words >> time;
            judged = gesture.PointerUp(time);
        } else if (word == "click") {
            judged = gesture.Click();
        }
        if (!judged) continue;
        const bool accepted = OneClickGesture::Accepts(*judged);
        verdicts.push_back(accepted ? "act" : "drop");
        if (accepted) gesture.Rearm();
    }
    return verdicts;
}

struct PairingCase {
    const char* name;
    const char* script;
    std::vector<std::string> verdicts;
};

class OneClickPairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(OneClickPairing, JudgesEachClickByItsPressInArrivalOrder) {
    EXPECT_EQ(Play(GetParam().script), GetParam().verdicts) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneClickPairing,
    ::testing::Values(
        PairingCase{"QuickTap", "down 1 up 1.3 click", {"act"}},
        PairingCase{"TwoTaps", "down 1 up 1.2 click down 2 up 2.2 click", {"act", "act"}},
        PairingCase{"JustUnderASecond", "down 1 up 1.999 click", {"act"}},
        PairingCase{"ExactlyOneSecondThenATap", "down 1 up 2 click down 3 up 3.2 click", {"drop", "act"}},
        PairingCase{"LongHoldThenATap", "down 1 up 4 click down 5 up 5.1 click", {"drop", "act"}},
        // Released off the button: no click, the duration waits for the next one.
        PairingCase{"SlideOffShortThenLongPress", "down 1 up 1.4 down 2 up 3.5 click", {"act"}},
        PairingCase{"SlideOffLongThenTwoTaps", "down 1 up 2.2 down 3 up 3.2 click down 4 up 4.1 click",
                    {"drop", "act"}},
        // A click counted before any press waits; a pointer-up before its pointer-down gives a
        // non-positive duration.
        PairingCase{"ReleaseBeforePress", "up 1 click down 2", {"drop"}},
        // The button went inactive under the finger: its pointer-up never came.
        PairingCase{"PressLostItsRelease", "down 1 down 5 up 5.3 click", {"act"}}),
    [](const ::testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

TEST(OneClickGesture, ARejectedClickLeavesTheRestPendingAndRearmClearsAll) {
    OneClickGesture gesture;
    gesture.PointerDown(0);
    gesture.PointerUp(2);  // slide-off, 2 s
    gesture.PointerDown(3);
    gesture.PointerUp(3.2);
    ASSERT_EQ(gesture.PendingDurations(), 2u);
    EXPECT_FALSE(OneClickGesture::Accepts(*gesture.Click()));
    EXPECT_EQ(gesture.PendingDurations(), 1u);
    gesture.Click();
    gesture.Click();
    EXPECT_EQ(gesture.PendingClicks(), 1);
    gesture.Rearm();
    EXPECT_EQ(gesture.PendingDurations(), 0u);
    EXPECT_EQ(gesture.PendingPresses(), 0u);
    EXPECT_EQ(gesture.PendingClicks(), 0);
}

}  // namespace
