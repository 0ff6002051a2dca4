/*
 * Checks what the scene manager does over time: it stores the install time once, follows the pause
 * state, and on a pause hands a plan of notifications to the Android plugin. The tests move a
 * manual clock, pause or resume the world, and read the calls the handler bridge recorded. That
 * record is shared with the world's start-up, so it is cleared just before the step under test.
 * The last two tests drive the notification classes directly, without the scene manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CommonLibrary/EmptyNotification.h"
#include "CommonLibrary/Notification.h"
#include "CommonLibrary/Notification_Android.h"
#include "CommonLibrary/NotificationTest.h"
#include "Manager/SceneManager.h"
#include "Util/DateTimeText.h"
#include "game/economy/EconomyWorld.h"
#include "platform/core/Log.h"
#include "platform/device/NotificationPlugin.h"

namespace {

using namespace std::chrono;
using economytest::EconomyWorld;
using economytest::kReturningPlayer;
using Kelvra::Manager::SceneManager;
using platform::HandlerAndroidBridge;
using platform::JavaArgument;

constexpr const char* kPlugin = "com.mirthwick.notificationplugin.localNotification";

// The cast to a reference throws std::bad_cast if the device runs on another kind of bridge, so a
// wrong setup fails the test at once.
HandlerAndroidBridge& Bridge() {
    return dynamic_cast<HandlerAndroidBridge&>(platform::Device::AndroidBridge());
}

// The plugin calls made since the bridge's record was last cleared, as "member id" ("send 3", "remove").
std::vector<std::string> PluginCalls() {
    std::vector<std::string> calls;
    for (const auto& call : Bridge().Calls()) {
        // The bridge records calls to other Java classes too, and they would upset the exact lists
        // compared below.
        if (call.className != kPlugin) continue;
        std::string line = call.member;
        // Argument 1 of a send is the notification's identifier; argument 0 is the application's
        // package name. A send with another layout makes at or std::get throw.
        if (call.member == "send") line += " " + std::to_string(std::get<std::int32_t>(call.arguments.at(1)));
        calls.push_back(line);
    }
    return calls;
}

TEST(SceneManager, WritesTheInstallTimeOnceAndKeepsIt) {
    EconomyWorld world;
    const std::string first = EconomyWorld::Stored("KEY_INSTALLED_AT");
    ASSERT_TRUE(Kelvra::Util::DateTimeText::Parse(first)) << first;
    EXPECT_EQ(first.substr(4, 1), "/") << "year first, fixed separators";
    // The clock moves on before the reload, so a second write of the install time would leave a
    // different text.
    world.AdvanceClock(hours(30));
    world.Dialogs().Hide(Kelvra::Dialogs::DialogId::TopDialog);
    world.engine->LoadScene("MainScene");
    world.Frames(2);
    EXPECT_EQ(EconomyWorld::Stored("KEY_INSTALLED_AT"), first);
    EXPECT_EQ(world.engine->FindObjectsOfType<SceneManager>().size(), 1u);
    // The stored text carries no UTC mark. Adding " Z" makes it read as UTC, which is what
    // GetInstalledAt must return.
    EXPECT_EQ(world.engine->FindObjectOfType<SceneManager>()->GetInstalledAt(),
              Kelvra::Util::DateTimeText::ToUtc(*Kelvra::Util::DateTimeText::Parse(first + " Z")));
}

TEST(SceneManager, FollowsThePauseStateAndSchedulesOnlyOnAChange) {
    EconomyWorld world(kReturningPlayer);
    SceneManager& manager = Need(SceneManager::Instance(), "the scene manager");
    Bridge().ClearCalls();
    world.Pause();
    EXPECT_TRUE(manager.IsPause());
    // The plugin object is made first, then old notifications are removed before new ones are
    // sent: identifiers 1 to 7 for the days after installing, and 0 for the offline reward last.
    // That makes ten calls, the number the repeated pause must leave unchanged.
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"<init>", "remove", "send 1", "send 2", "send 3", "send 4",
                                                       "send 5", "send 6", "send 7", "send 0"}));
    world.Pause();
    EXPECT_EQ(PluginCalls().size(), 10u) << "a repeated report changes nothing";
    world.Resume();
    EXPECT_FALSE(manager.IsPause());
    EXPECT_EQ(PluginCalls().back(), "remove");
    EXPECT_TRUE(platform::Device::Notifications()->Pending().empty()) << "coming back cancels them all";
}

TEST(SceneManager, SendsTheOfflineNotificationWithItsAmountAndTheTitleTwice) {
    EconomyWorld world(kReturningPlayer);
    Bridge().ClearCalls();
    world.Pause();
    // The offline reward is sent last, so the newest call is its own. Its delay of 7200 seconds is
    // 120 minutes, and the text offers $120.
    const auto& offline = Bridge().Calls().back();
    ASSERT_EQ(offline.member, "send");
    EXPECT_EQ(offline.arguments, (std::vector<JavaArgument>{
                                     std::string("com.kelvra.diskrider"), std::int32_t{0}, std::string("Disk Rider"),
                                     std::string("Disk Rider"),
                                     std::string("💰You have earned $120! Come back to collect it!💸"),
                                     std::int32_t{7200}, std::string("notification04")}));
    const auto& pending = platform::Device::Notifications()->Pending();
    ASSERT_EQ(pending.size(), 8u);
    EXPECT_EQ(pending.at(1).intervalSeconds, 86400) << "a day after the install time, taken just now";
    EXPECT_EQ(pending.at(7).intervalSeconds, 7 * 86400);
}

// One pause at a given age of the install. The preferences decide whether the offline reward is
// planned, the age decides which days are left, and sends lists the expected calls in order.
struct PlanCase {
    const char* name;
    std::vector<std::string> prefs;
    hours sinceInstall;
    std::vector<std::string> sends;
};

class NotificationPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(NotificationPlan, SendsTheDaysStillAheadAndTheOfflineRewardOnlyWhenItWillBeOffered) {
    const PlanCase& c = GetParam();
    EconomyWorld world(c.prefs);
    // The install time is written while the world is built, so the clock may move only afterwards.
    // At 50 hours, days 1 and 2 (24 and 48 hours) are past and day 3 (72 hours) is still ahead.
    world.AdvanceClock(c.sinceInstall);
    Bridge().ClearCalls();
    world.Pause();
    std::vector<std::string> sends;
    for (const auto& call : PluginCalls())
        if (call.starts_with("send")) sends.push_back(call);
    EXPECT_EQ(sends, c.sends);
}

// Identifier 0 needs both first-time flags stored as False, so the first two cases lack it. At 6 *
// 24 + 1 = 145 hours only day 7, due at 168, is ahead. At exactly 168 hours it is no longer sent,
// so a day counts only while it lies strictly in the future.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationPlan,
    ::testing::Values(PlanCase{"FirstPlayNoOfflineReward", {}, hours(0),
                               {"send 1", "send 2", "send 3", "send 4", "send 5", "send 6", "send 7"}},
                      PlanCase{"BeforeTheFirstPowerUpgrade", {"IS_FIRST_PLAY=False"}, hours(50),
                               {"send 3", "send 4", "send 5", "send 6", "send 7"}},
                      PlanCase{"SixDaysOn", kReturningPlayer, hours(6 * 24 + 1), {"send 7", "send 0"}},
                      PlanCase{"AWeekOn", kReturningPlayer, hours(7 * 24), {"send 0"}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(SceneManager, TheNotificationsSettingTurnsThePlanOff) {
    EconomyWorld world(kReturningPlayer);
    // Switched off after the world is built, so the setting has to take effect at the next pause
    // without a new scene.
    const_cast<platform::Settings&>(platform::Device::Settings()).notifications = false;
    Bridge().ClearCalls();
    world.Pause();
    world.Resume();
    EXPECT_TRUE(PluginCalls().empty());
    EXPECT_EQ(world.Count("pause_state"), 2) << "the pause state is still followed";
}

TEST(Notification, RequestsAuthorizationOnceAndDropsTheBadgeAndExtensionOnTheDevice) {
    EconomyWorld world;
    CommonLibrary::NotificationTest screen;
    Bridge().ClearCalls();
    screen.RequestAuthorization();
    screen.RequestAuthorization();
    screen.Send();
    screen.ResetBadgeCount();
    screen.Remove();
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"<init>", "send 1234", "remove"}))
        << "authorization and badges call nothing on the device";
    // Call 0 is the constructor, so the send is call 1 and the remove is call 2. The identifiers
    // to remove travel as one integer array, not as separate arguments.
    EXPECT_EQ(Bridge().Calls().at(1).arguments.size(), 7u);
    EXPECT_EQ(std::get<std::string>(Bridge().Calls().at(1).arguments.at(6)), "first_week_notification_a");
    EXPECT_EQ(Bridge().Calls().at(2).arguments, (std::vector<JavaArgument>{std::vector<std::int32_t>{1234}}));
}

TEST(Notification, APluginThatCannotBeMadeLeavesOnlyTheReports) {
    EconomyWorld world;
    // An empty result stands for a plugin object that could not be made. The handler has to be in
    // place before the first send, which is when the object is requested.
    Bridge().SetHandler(kPlugin, "<init>", [](const platform::JavaObject&, const std::vector<JavaArgument>&) {
        return platform::JavaResult{};
    });
    CommonLibrary::Notification_Android android;
    platform::Log::CaptureForTests(true);
    // Clears earlier lines, so the report found below can come only from this Send.
    platform::Log::ClearCaptured();
    Bridge().ClearCalls();
    android.Send(1, 1, "t", "b", 3, "image", "jpg");
    android.Remove({1});
    EXPECT_EQ(PluginCalls(), std::vector<std::string>{"<init>"}) << "made once, never called while null";
    bool reported = false;
    for (const auto& line : platform::Log::Captured())
        reported = reported || line.find("EmptyNotification#Send: identifier=1, badge=1, title=t") != std::string::npos;
    EXPECT_TRUE(reported);
    // Capturing is global to the log, so it is switched off again for the tests that follow.
    platform::Log::CaptureForTests(false);
}

}  // namespace
