/*
 * Checks when the game asks for a vibration and which way the request goes. The first suite clicks
 * the power button under different settings and motor support, and the toggle tests click the
 * vibration button and follow its stored setting, its sprites and the recorded requests. The
 * Android tests call Vibration directly and read the calls off a scripted bridge instead.
 * Vibration keeps its look-up result between calls, so those tests reset it before and after their
 * work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "Vibration.h"
#include "game/buttons/ButtonWorld.h"

namespace {

using buttontest::ButtonWorld;
using buttontest::kPower;
using buttontest::kVibration;

struct FeedbackCase {
    const char* name;
    bool supported;
    const char* setting;  // stored "KEY_ISVIBRATION", or nullptr for none
    // The requests expected from one purchase, in milliseconds. An empty list also means that
    // CanVibrate() must be false.
    std::vector<std::int64_t> vibrations;
};

class UpgradeFeedback : public ::testing::TestWithParam<FeedbackCase> {};

// 1000 money makes sure the purchase succeeds, so an empty list comes from the setting or the
// missing motor and not from a refusal.
TEST_P(UpgradeFeedback, VibratesOnlyWithSupportAndTheSettingOn) {
    const FeedbackCase& c = GetParam();
    std::vector<std::string> prefs{"CURRENT_MONEY=1000"};
    // The key is left out altogether for nullptr, which tests the default of an unset setting and
    // not a stored "True".
    if (c.setting) prefs.push_back(std::string("KEY_ISVIBRATION=") + c.setting);
    ButtonWorld world(prefs);
    world.SetVibrationSupport(c.supported);
    EXPECT_EQ(Vibration::CanVibrate(), !c.vibrations.empty());
    world.Click(kPower);
    EXPECT_EQ(world.Vibrations(), c.vibrations);
}

// Support and setting are both needed: each of the last two cases takes away just one of them, and
// each ends without a vibration.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeFeedback,
                         ::testing::Values(FeedbackCase{"OnByDefault", true, nullptr, {25}},
                                           FeedbackCase{"SwitchedOff", true, "False", {}},
                                           FeedbackCase{"NoMotor", false, "True", {}}),
                         [](const ::testing::TestParamInfo<FeedbackCase>& info) {
                             return std::string(info.param.name);
                         });

// The button is clicked twice, off and on again. Only the second click may vibrate, so the list is
// empty after the first and holds one 25 at the end.
TEST(VibrationToggle, ShowsTheSettingAndSwitchesItWithOneSampleWhenTurnedOn) {
    ButtonWorld world;
    const std::string icon = std::string(kVibration) + "/icon";
    EXPECT_EQ(world.SpriteOf(icon), "Images/vivelation_on") << "first start: on";
    EXPECT_EQ(world.SpriteOf(kVibration), "Images/button_positive");

    world.Click(kVibration);
    // The default is the opposite of the expected value, here and in the check for true below, so
    // a key that was never saved fails the test.
    EXPECT_FALSE(EncryptedPrefs::LoadBool("KEY_ISVIBRATION", true));
    EXPECT_EQ(world.SpriteOf(icon), "Images/vivelation_off");
    EXPECT_EQ(world.SpriteOf(kVibration), "Images/button_negative");
    EXPECT_TRUE(world.Vibrations().empty());

    world.Click(kVibration);
    EXPECT_TRUE(EncryptedPrefs::LoadBool("KEY_ISVIBRATION", false));
    EXPECT_EQ(world.SpriteOf(icon), "Images/vivelation_on");
    EXPECT_EQ(world.SpriteOf(kVibration), "Images/button_positive");
    EXPECT_EQ(world.Vibrations(), std::vector<std::int64_t>{25});
    // Each tap set the guard, which its own release consumed: no run.
    EXPECT_FALSE(world.Logged("run_started"));
    EXPECT_EQ(EncryptedPrefs::LoadString("IS_BUTTON_TAP_TOP", ""), "False");
}

// Unlike the purchase feedback, the sample on switching on does not depend on motor support: the
// request for 25 is recorded although support is off.
TEST(VibrationToggle, TheSampleIsRequestedEvenWithoutAMotor) {
    ButtonWorld world({"KEY_ISVIBRATION=False"});
    world.SetVibrationSupport(false);
    EXPECT_EQ(world.SpriteOf(std::string(kVibration) + "/icon"), "Images/vivelation_off");
    world.Click(kVibration);
    EXPECT_EQ(world.Vibrations(), std::vector<std::int64_t>{25});
}

// The Android front end: the activity's vibrator service, looked up once, gets each request.
TEST(VibrationOnAndroid, LooksUpTheVibratorServiceOnceAndPassesTheMilliseconds) {
    ButtonWorld world;
    Vibration::ResetForTests();
    // A cast to a reference throws std::bad_cast if another implementation is installed, so a
    // wrong set-up ends the test at once.
    dynamic_cast<platform::FixedSystemInfo&>(platform::Device::System()).SetAndroid(true);
    auto& bridge = dynamic_cast<platform::HandlerAndroidBridge&>(platform::Device::AndroidBridge());
    const platform::JavaObject activity = bridge.MakeObject("android.app.Activity");
    const platform::JavaObject vibrator = bridge.MakeObject("android.os.Vibrator");
    // The handlers form the chain of the look-up: the player class gives the activity, and the
    // activity gives the service.
    bridge.SetHandler(platform::AndroidBridge::PLAYER_CLASS, "currentActivity",
                      [&](const platform::JavaObject&, const auto&) { return platform::JavaResult(activity); });
    bridge.SetHandler("android.app.Activity", "getSystemService", [&](const platform::JavaObject&, const auto& args) {
        // Only the name "vibrator" yields the object; asking for another service gets an empty
        // result, and no vibrate call could follow.
        return std::get<std::string>(args.at(0)) == "vibrator" ? platform::JavaResult(vibrator)
                                                               : platform::JavaResult();
    });
    Vibration::Vibrate(25);
    Vibration::Vibrate(50);

    std::vector<std::string> calls;
    // Each call is flattened to "class.member", and vibrate gets its milliseconds added, so order,
    // number and arguments can be compared in one go.
    for (const auto& call : bridge.Calls()) {
        std::string text = call.className + "." + call.member;
        if (call.member == "vibrate") text += " " + std::to_string(std::get<std::int64_t>(call.arguments.at(0)));
        calls.push_back(text);
    }
    // Two requests make four calls, not six: the activity and the service are fetched for the
    // first one and reused for the second.
    EXPECT_EQ(calls, (std::vector<std::string>{std::string(platform::AndroidBridge::PLAYER_CLASS) + ".currentActivity",
                                               "android.app.Activity.getSystemService",
                                               "android.os.Vibrator.vibrate 25", "android.os.Vibrator.vibrate 50"}));
    EXPECT_TRUE(world.Vibrations().empty()) << "the desktop motor is not used";
    Vibration::ResetForTests();
}

// No handler is set, so the search for the activity finds nothing. The failure is remembered too:
// the second request does not reach the bridge.
TEST(VibrationOnAndroid, WithoutAnActivityNothingIsCalledAgain) {
    ButtonWorld world;
    Vibration::ResetForTests();
    dynamic_cast<platform::FixedSystemInfo&>(platform::Device::System()).SetAndroid(true);
    auto& bridge = dynamic_cast<platform::HandlerAndroidBridge&>(platform::Device::AndroidBridge());
    Vibration::Vibrate(25);
    Vibration::Vibrate(25);
    EXPECT_EQ(bridge.Calls().size(), 1u) << "one failed look-up, then silence";
    Vibration::ResetForTests();
}

}  // namespace
