#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/buttons/ButtonWorld.h"

namespace {

using buttontest::ButtonWorld;

struct TouchCase {
    const char* name;
    const char* path;  // where the press starts
    int frames;
    std::optional<platform::Vec2> releaseAt;
    bool startsRun;
};

class TouchOwnership : public ::testing::TestWithParam<TouchCase> {};

// A touch that pressed a button belongs to the button, whether its click was accepted or not; a
// press on the dialog's panels or the play area starts the run. The next tap on the play area
// starts it in every case: the tap guard is left as it was found.
TEST_P(TouchOwnership, OnlyTouchesOutsideTheButtonsStartTheRun) {
    const TouchCase& c = GetParam();
    ButtonWorld world({"CURRENT_MONEY=30"});
    world.Press(c.path, c.frames, c.releaseAt);
    EXPECT_EQ(world.Logged("run_started"), c.startsRun);
    if (c.startsRun) return;
    world.Tap();
    EXPECT_TRUE(world.Logged("run_started"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchOwnership,
    ::testing::Values(TouchCase{"AcceptedClick", buttontest::kPower, 6, std::nullopt, false},
                      TouchCase{"HeldASecond", buttontest::kPower, 60, std::nullopt, false},
                      TouchCase{"SlidOff", buttontest::kSpeed, 6, platform::Vec2{540, 960}, false},
                      TouchCase{"Toggle", buttontest::kVibration, 6, std::nullopt, false},
                      TouchCase{"SlotPanel", "TopDialog(Clone)/Canvas/power", 6, std::nullopt, true},
                      TouchCase{"PlayArea", "TopDialog(Clone)/Canvas/Title", 6, std::nullopt, true}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

}  // namespace
