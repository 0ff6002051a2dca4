#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controller/CameraShake.h"
#include "game/buttons/ButtonWorld.h"
#include "platform/device/Vibrator.h"
#include "platform/scene/Camera.h"

namespace {

using buttontest::ButtonWorld;
using buttontest::kPower;
using Kelvra::Controller::CameraShake;

CameraShake& ShakeOf(ButtonWorld& world) {
    auto* shake = world.engine->FindObjectOfType<CameraShake>();
    if (!shake) throw std::runtime_error("the main scene has no camera shake");
    return *shake;
}

platform::Vec3 DrawOffset(ButtonWorld& world) {
    return ShakeOf(world).GetComponent<platform::Camera>()->DrawOffset();
}

std::vector<platform::Json> Shakes(const ButtonWorld& world, const char* reason) {
    std::vector<platform::Json> found;
    for (const auto& line : world.events)
        if (line.value("event", "") == "screen_shake" && line.value("reason", "") == reason) found.push_back(line);
    return found;
}

struct StandInCase {
    const char* name;
    bool systemSupports;  // what the device reports to the vibrate-if-enabled rule
    bool motor;           // whether the vibrator has a motor
    const char* setting;  // "KEY_ISVIBRATION"
    std::vector<std::int64_t> vibrations;
    bool shakes;
};

// A paid upgrade asks for 25 ms. A device without a motor shakes the picture for as long instead, and
// only when the rule lets the vibration through; a device with a motor just vibrates.
TEST(Shake, StandsInForAVibrationOnlyWhereThereIsNoMotorAndTheRuleLetsItThrough) {
    const std::vector<StandInCase> cases = {
        {"a motor", true, true, "True", {25}, false},
        {"no motor", true, false, "True", {25}, true},
        {"no motor, switched off", true, false, "False", {}, false},
        {"no vibration at all", false, false, "True", {}, false},
    };
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWorld world({"CURRENT_MONEY=1000", std::string("KEY_ISVIBRATION=") + c.setting});
        world.SetVibrationSupport(c.systemSupports);
        dynamic_cast<platform::RecordingVibrator&>(platform::Device::Vibrator()).SetSupported(c.motor);
        world.Press(kPower, 6);
        EXPECT_EQ(world.Vibrations(), c.vibrations);
        const std::vector<platform::Json> shakes = Shakes(world, "vibration");
        ASSERT_EQ(shakes.size(), c.shakes ? 1u : 0u);
        if (c.shakes) {
            EXPECT_EQ(shakes[0]["ms"], 25);
            EXPECT_EQ(shakes[0]["flash"], false);
        }
        world.Frames(3);  // 25 ms is over: the picture is back where the camera is
        EXPECT_EQ(DrawOffset(world), platform::Vec3(0, 0, 0));
    }
}

// A hit shakes the picture and flashes the screen, both fading out by the hit's time; the vibration
// switch turned off keeps the picture still, the flash still shows. A weaker hit under way does not cut
// a stronger one short.
TEST(Shake, AHitShakesAndFlashesForItsTimeAndTheSwitchOffKeepsThePictureStill) {
    for (bool switchedOn : {true, false}) {
        SCOPED_TRACE(switchedOn ? "vibration on" : "vibration off");
        ButtonWorld world({std::string("KEY_ISVIBRATION=") + (switchedOn ? "True" : "False")});
        CameraShake& shake = ShakeOf(world);
        CameraShake::Impact("goal", 1.0f, 0.5f);
        CameraShake::Impact("disk_broken", 0.4f, 0.2f);
        float largest = 0;
        for (int frame = 0; frame < 20; ++frame) {
            world.Frames(1);
            largest = std::max(largest, glm::length(DrawOffset(world)));
        }
        EXPECT_EQ(largest > 0.02f, switchedOn) << "largest offset " << largest;
        EXPECT_LE(largest, CameraShake::SHAKE_METRES * 1.42f) << "at most the full amount on each axis";
        EXPECT_GT(shake.FlashAlpha(), 0.0f) << "the goal's flash was cut short by the weaker hit";
        EXPECT_EQ(shake.ShakeLeft() > 0, switchedOn);
        world.Frames(20);  // past half a second
        EXPECT_EQ(DrawOffset(world), platform::Vec3(0, 0, 0));
        EXPECT_EQ(shake.FlashAlpha(), 0.0f);
        EXPECT_EQ(world.Object("ScreenFlash/Flash").GetComponent<platform::Image>()->GetColor().a, 0.0f);
    }
}

}  // namespace
