/*
 * Checks the device services a headless run installs: system information, clock, vibration,
 * analytics, the Android bridge, adverts, preferences and the data folder. The fixture tests
 * install the services in memory, act on them through the Device accessors or the script commands,
 * then look at the recorded requests and at the event log lines gathered in one vector. The
 * services are shared by the whole process, so a test that installs them also uninstalls them
 * before it ends. The advert tests build on the same fixture and turn each advert event into a
 * name in a list, which makes order and timing of delivery easy to compare.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptCommands.h"
#include "platform/device/Device.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Installs in-memory headless services and collects the event log for one test.
class HeadlessDevice : public ::testing::Test {
protected:
    // A fixed language and start time (08:00 UTC on 18 December 2024) keep the results independent
    // of the machine's locale and clock. The sink captures this fixture, so it must not outlive
    // the test.
    void SetUp() override {
        DeviceOptions options;
        options.inMemory = true;
        options.language = "Japanese";
        options.clockStart = std::chrono::sys_days{std::chrono::year{2024} / 12 / 18} + std::chrono::hours{8};
        InstallHeadlessDevice(options);
        EventLog::SetSink([this](const std::string& line) { events.push_back(Json::parse(line)); });
    }
    // The sink goes first: nothing logged while the services are taken down may reach the event
    // list, and the next test must not find a sink pointing at a finished fixture.
    void TearDown() override {
        EventLog::SetSink(nullptr);
        UninstallDevice();
    }
    // Runs a script command the way a script would and hands back its answer: empty for success,
    // otherwise the reason for the refusal. An unknown command gives text too, so a test expecting
    // "" fails on it.
    std::string Run(const std::string& command, std::vector<std::string> args) {
        const ScriptCommands::Command* found = ScriptCommands::Find(command);
        if (!found) return "no such command";
        // The least a command needs to run without a game. Points pass through unchanged, delayed
        // commands and quitting are dropped, and a command that reaches for the engine throws
        // instead of working on something made up.
        struct NoRun : ScriptRun {
            Engine& engine() override { throw std::logic_error("no engine in this test"); }
            Vec2 ToGameArea(Vec2 point) const override { return point; }
            void Later(int, std::string, std::vector<std::string>) override {}
            void Quit() override {}
        } run;
        return found->run(run, args);
    }
    // The event log of the current test, one parsed object for each line, in the order written.
    std::vector<Json> events;
};

TEST(SystemLanguage, LocalesMapToTheEngineLanguageNames) {
    // Both separators, _ and -, are accepted and an encoding suffix is ignored. Chinese is decided
    // by script or region: Hant, TW and HK are traditional, Hans and CN simplified. The C locale,
    // an empty one and an unlisted language all give "Unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "Japanese"},
        {"en_US", "English"},
        {"en", "English"},
        {"ko-KR", "Korean"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"zh-Hant-HK", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"es_MX", "Spanish"},
        {"pt_BR", "Portuguese"},
        {"fr_FR", "French"},
        {"C", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(SystemInfo::LanguageNameOfLocale(locale), name) << locale;
}

TEST(SystemLanguage, ThePreferredLocaleIsLangFirstThenTheLanguageList) {
    struct Case {
        const char* lang;
        const char* languageList;
        const char* locale;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", nullptr, "ja_JP"},
        {"ja_JP.UTF-8", "ko:en", "ja_JP"},
        {nullptr, "ko_KR:en_US", "ko_KR"},
        {"", "pt_BR", "pt_BR"},
        {"C", "es_MX.UTF-8", "es_MX"},
        {"C.UTF-8", nullptr, ""},
        {"de_DE@euro", nullptr, "de_DE"},
        {"en@latin.UTF-8", nullptr, "en"},
        {"", "::zh_TW", "zh_TW"},
        {nullptr, nullptr, ""},
        {"C", "C:", ""},
    };
    for (const auto& [lang, languageList, locale] : cases)
        EXPECT_EQ(SystemInfo::PreferredLocale(lang, languageList), locale)
            << (lang ? lang : "(unset)") << " / " << (languageList ? languageList : "(unset)");
}

TEST(UserDataFolder, FollowsXdgDataHomeThenTheHomeFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* folder;
    };
    // An empty variable is treated like an unset one, and a trailing slash is never doubled, not
    // even when the home folder is the root. With neither variable there is no folder to name, and
    // the result is empty.
    const Case cases[] = {
        {"/x/share", "/home/p", "/x/share/Kelvra/Disk Rider/"},
        {"/x/share/", "/home/p", "/x/share/Kelvra/Disk Rider/"},
        {nullptr, "/home/p", "/home/p/.local/share/Kelvra/Disk Rider/"},
        {"", "/home/p/", "/home/p/.local/share/Kelvra/Disk Rider/"},
        {nullptr, "/", "/.local/share/Kelvra/Disk Rider/"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& [dataHome, home, folder] : cases)
        EXPECT_EQ(UserDataFolder(dataHome, home), folder)
            << (dataHome ? dataHome : "(unset)") << " / " << (home ? home : "(unset)");
}

TEST(UserDataFolder, IsMadeWithEveryMissingLevelPrivate) {
    TempDir dir;
    const std::filesystem::path share = dir.path() / "fresh" / "share";
    const char* oldDataHome = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text getenv returned; afterwards the old pointer is
    // only tested for null.
    const std::string kept = oldDataHome ? oldDataHome : "";
    ::setenv("XDG_DATA_HOME", share.c_str(), 1);
    // The call both names the folder and creates it. The variable is put back before the first
    // check, so a failing ASSERT can't leave later tests with a changed environment.
    const std::filesystem::path folder = DefaultDataDir();
    if (oldDataHome)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The empty last part stands for the trailing slash, which path comparison counts: the same
    // path without it would not be equal.
    EXPECT_EQ(folder, share / "Kelvra" / "Disk Rider" / "");
    for (const auto& level : {share, share / "Kelvra", share / "Kelvra" / "Disk Rider"}) {
        struct stat info {};
        ASSERT_EQ(::stat(level.c_str(), &info), 0) << level;
        // Only the permission bits are compared; 0700 means the owner alone can enter, on the
        // parents as well as on the last folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
}

TEST_F(HeadlessDevice, SystemInfoReportsTheOverrideAndTheSettings) {
    EXPECT_EQ(Device::System().Language(), "Japanese");
    EXPECT_EQ(Device::System().ProductName(), "Disk Rider");
    EXPECT_EQ(Device::System().PackageIdentifier(), "com.kelvra.diskrider");
    EXPECT_TRUE(Device::System().SupportsVibration());
}

TEST_F(HeadlessDevice, TheClockMovesOnlyByScript) {
    auto start = Device::Clock().UtcNow();
    EXPECT_EQ(Run("clock", {"+90"}), "");
    EXPECT_EQ(Run("clock", {"+0.5"}), "");
    // 90 s and 0.5 s add up to 90,500 ms; the step of -100 s below then leaves the clock 9,500 ms
    // before its start.
    EXPECT_EQ(Device::Clock().UtcNow() - start, std::chrono::milliseconds(90500));
    EXPECT_EQ(Run("clock", {"-100"}), "") << "the clock can be set back, before its start too";
    EXPECT_EQ(Device::Clock().UtcNow() - start, std::chrono::milliseconds(-9500));
    // A move needs exactly one sign followed by a number. The last two are well formed but ask for
    // 1e12 seconds, over 31,000 years, and are refused for their size.
    for (const char* bad : {"90", "+", "-", "+x", "+-5", "-+5", "--5", "+1e12", "-1e12"})
        EXPECT_NE(Run("clock", {bad}), "") << bad;
    EXPECT_NE(Run("clock", {}), "");
    // Still the value from before the bad commands: a refused move changes nothing.
    EXPECT_EQ(Device::Clock().UtcNow() - start, std::chrono::milliseconds(-9500));
}

TEST_F(HeadlessDevice, TheClockRefusesMovesPastTheYearsItCanHold) {
    // Moves of 1e9 seconds (about 32 years each) until the next would wrap round: a handful with a
    // nanosecond time point, thousands with the browser's microsecond one.
    const auto room =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::TimePoint::max() - Device::Clock().UtcNow());
    // With nanoseconds the clock has about 7.49e9 s left from its start, so fits is 7. The next
    // loop makes 6 moves and leaves about 1.49e9 s: room for one more move, after which the
    // following one must be refused.
    const auto fits = room.count() / 1'000'000'000;
    for (long long move = 0; move < fits - 1; ++move) ASSERT_EQ(Run("clock", {"+1000000000"}), "") << move;
    auto before = Device::Clock().UtcNow();
    std::string refused;
    // The time is taken again before each attempt, so when the loop stops at the refusal it holds
    // the clock as it stood just before that move. Three attempts are enough, as fewer than two
    // whole moves remain.
    for (int move = 0; move < 3 && refused.empty(); ++move) {
        before = Device::Clock().UtcNow();
        refused = Run("clock", {"+1000000000"});
    }
    EXPECT_NE(refused.find("past the years"), std::string::npos) << refused;
    EXPECT_EQ(Device::Clock().UtcNow(), before);
    // A wrapped signed count would have turned negative.
    EXPECT_GT(Device::Clock().UtcNow().time_since_epoch().count(), 0) << "no wrap round";
    EXPECT_EQ(Run("clock", {"-1000000000"}), "");
}

TEST_F(HeadlessDevice, VibrationIsRecordedAndLogged) {
    Device::Vibrator().Vibrate(25);
    // The reference cast throws if another kind of vibrator is installed, so the test fails there
    // and not on a misleading value.
    auto& recorded = dynamic_cast<RecordingVibrator&>(Device::Vibrator());
    EXPECT_EQ(recorded.Requests(), std::vector<std::int64_t>{25});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "vibrate");
    EXPECT_EQ(events[0]["ms"], 25);
}

TEST_F(HeadlessDevice, AnalyticsEventsAreRecordedAndLogged) {
    Device::Analytics().Send("game_finished", Json{{"score", 1}});
    auto& recorded = dynamic_cast<RecordingAnalytics&>(Device::Analytics());
    ASSERT_EQ(recorded.Events().size(), 1u);
    EXPECT_EQ(recorded.Events()[0].name, "game_finished");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "analytics");
    EXPECT_EQ(events[0]["name"], "game_finished");
    EXPECT_EQ(events[0]["score"], 1);
}

TEST(JsonLinesAnalyticsFile, AppendsOneObjectALine) {
    // The inner block ends the writer before the file is read, so the check does not depend on
    // when lines are flushed.
    TempDir dir;
    {
        JsonLinesAnalytics analytics(dir.path() / "analytics.jsonl");
        analytics.Send("game_started");
        analytics.Send("game_finished", Json{{"score", 0}});
    }
    std::ifstream in(dir.path() / "analytics.jsonl");
    std::string first, second, rest;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, rest));
    EXPECT_EQ(Json::parse(first)["name"], "game_started");
    // In this file the event's own values sit under "fields", while the event log puts them beside
    // the name.
    EXPECT_EQ(Json::parse(second)["fields"]["score"], 0);
}

// Follows the usual Android route to the vibrator: the static activity field, getSystemService on
// that activity, then vibrate on the service. Each handler is found by class and member name, and
// its result is the object the next call is made on.
TEST_F(HeadlessDevice, AndroidBridgeCallsReachRegisteredHandlers) {
    auto& bridge = dynamic_cast<HandlerAndroidBridge&>(Device::AndroidBridge());
    JavaObject activity = bridge.MakeObject("android.app.Activity");
    JavaObject vibrator = bridge.MakeObject("android.os.Vibrator");
    std::vector<std::int64_t> vibrations;
    bridge.SetHandler(
        "com.unity3d.player.UnityPlayer", "currentActivity",
        [&](const JavaObject&, const std::vector<JavaArgument>&) { return JavaResult(activity); });
    bridge.SetHandler("android.app.Activity", "getSystemService",
                      [&](const JavaObject&, const std::vector<JavaArgument>& args) {
                          // A service other than the vibrator comes back as a null object, so a
                          // wrong name would show up in the following call.
                          return std::get<std::string>(args.at(0)) == "vibrator" ? JavaResult(vibrator)
                                                                                 : JavaResult(JavaObject{});
                      });
    bridge.SetHandler("android.os.Vibrator", "vibrate",
                      [&](const JavaObject&, const std::vector<JavaArgument>& args) {
                          // std::get throws unless the argument holds exactly this type, which is
                          // why the call below passes an int64_t and not a plain 25.
                          vibrations.push_back(std::get<std::int64_t>(args.at(0)));
                          return JavaResult{};
                      });

    auto found = std::get<JavaObject>(
        Device::AndroidBridge().GetStaticField("com.unity3d.player.UnityPlayer", "currentActivity"));
    auto service = std::get<JavaObject>(
        Device::AndroidBridge().Call(found, "getSystemService", {std::string("vibrator")}));
    Device::AndroidBridge().Call(service, "vibrate", {std::int64_t{25}});
    EXPECT_EQ(vibrations, std::vector<std::int64_t>{25});

    // Nobody handles this: no result, a null object, and the call is still recorded.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        Device::AndroidBridge().CallStatic("com.example.Missing", "run", {std::vector<std::int32_t>{1, 2}})));
    EXPECT_TRUE(Device::AndroidBridge().NewObject("com.example.Missing", {}).IsNull());
    // One field read, two calls on objects, one static call and one constructor: the two nobody
    // handled count as well.
    EXPECT_EQ(bridge.Calls().size(), 5u);

    // Each call is in the event log too, its arguments as JSON values.
    std::vector<Json> calls;
    for (const Json& line : events)
        if (line["event"] == "android_call") calls.push_back(line);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0]["class"], "com.unity3d.player.UnityPlayer");
    EXPECT_EQ(calls[0]["member"], "currentActivity");
    EXPECT_EQ(calls[0]["args"], Json::array());
    EXPECT_EQ(calls[2]["member"], "vibrate");
    EXPECT_EQ(calls[2]["args"], Json::array({25}));
    // An int array is a single argument, hence the nested list.
    EXPECT_EQ(calls[3]["args"], Json::parse("[[1, 2]]"));
    // A constructor is recorded under the name the Java virtual machine gives it.
    EXPECT_EQ(calls[4]["member"], "<init>");
}

class ScriptedAdverts : public HeadlessDevice {
protected:
    // The base set-up comes first because it installs the advert service subscribed to here. Every
    // event adds its name to the list and must carry the unit the test asked for.
    void SetUp() override {
        HeadlessDevice::SetUp();
        for (AdvertEvent event :
             {AdvertEvent::Loaded, AdvertEvent::LoadFailed, AdvertEvent::DisplayFailed,
              AdvertEvent::Displayed, AdvertEvent::Clicked, AdvertEvent::Hidden, AdvertEvent::ReceivedReward})
            Device::Adverts().Subscribe(event, [this](const AdvertEventInfo& info) {
                seen.push_back(AdvertEventName(info.event));
                EXPECT_EQ(info.unitId, unit);
            });
    }
    std::vector<std::string> seen;
    const std::string unit = "14eba55d29a9d565";
};

// The advert is ready as soon as it is loaded, but listeners hear of it only when the device
// events are pumped, never from inside Load.
TEST_F(ScriptedAdverts, EventsWaitForDeliveryBetweenFrames) {
    EXPECT_EQ(Run("ads", {"ready"}), "");
    Device::Adverts().Load(unit);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Device::Adverts().IsReady(unit));
    PumpDeviceEvents();
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
}

TEST_F(ScriptedAdverts, AWatchedAdvertRewardsAndCloses) {
    EXPECT_NE(Run("ads", {"reward"}), "") << "nothing has been shown yet";
    EXPECT_NE(Run("ads", {"close"}), "");
    Run("ads", {"ready"});
    Device::Adverts().Load(unit);
    Device::Adverts().Show(unit);
    EXPECT_FALSE(Device::Adverts().IsReady(unit));
    EXPECT_EQ(Run("ads", {"reward"}), "");
    EXPECT_EQ(Run("ads", {"close"}), "");
    // No pump was needed: once the two commands have returned, the load and display events have
    // been delivered too, ahead of the reward and the close.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "received_reward", "hidden"}));
    EXPECT_NE(Run("ads", {"close"}), "") << "nothing is being shown any more";
}

// The SDK may report the reward after the close: the script can say so, for the advert closed last only.
TEST_F(ScriptedAdverts, ARewardAfterTheCloseBelongsToTheAdvertJustClosed) {
    Run("ads", {"ready"});
    Device::Adverts().Load(unit);
    Device::Adverts().Show(unit);
    EXPECT_EQ(Run("ads", {"close"}), "");
    EXPECT_EQ(Run("ads", {"reward"}), "") << "the late reward of the advert just closed";
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "hidden", "received_reward"}));
    Run("ads", {"none"});
    // This failed request is what ends the claim to a late reward: it is a new Show, even though
    // no advert appeared.
    Device::Adverts().Show(unit);  // nothing loaded: the display fails
    PumpDeviceEvents();
    EXPECT_EQ(seen.back(), "display_failed");
    EXPECT_NE(Run("ads", {"reward"}), "") << "another advert was asked for since the close";
}

// Without a command, loads get no fill. "fail" ends the load already waiting and also decides the
// ones after it, which is why the second Load fails with no further command. "ready" and "none"
// switch the answer again, and "none" withdraws an advert already loaded.
TEST_F(ScriptedAdverts, PendingLoadsEndWhenTheScriptDecides) {
    Device::Adverts().Load(unit);
    PumpDeviceEvents();
    EXPECT_TRUE(seen.empty()) << "no fill: the load stays pending";
    EXPECT_FALSE(Device::Adverts().IsReady(unit));
    Run("ads", {"fail"});
    EXPECT_EQ(seen, std::vector<std::string>{"load_failed"});
    Device::Adverts().Load(unit);
    PumpDeviceEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"load_failed", "load_failed"}));
    Device::Adverts().Show(unit);
    PumpDeviceEvents();
    EXPECT_EQ(seen.back(), "display_failed");
    Run("ads", {"ready"});
    Device::Adverts().Load(unit);
    PumpDeviceEvents();
    EXPECT_EQ(seen.back(), "loaded");
    Run("ads", {"none"});
    EXPECT_FALSE(Device::Adverts().IsReady(unit)) << "the loaded advert expired";
    // An unknown word is refused with a message.
    EXPECT_NE(Run("ads", {"maybe"}), "");
}

// Uninstalling first makes sure no earlier test's services are in use. The first access then
// installs some by itself and logs one message; the later accesses find them installed and add
// none.
TEST(DeviceAccess, ServicesUsedBeforeInstallationStillWork) {
    UninstallDevice();
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    Device::Prefs().SetInt("k", 1);
    EXPECT_TRUE(Device::IsInstalled());
    EXPECT_EQ(Device::Prefs().GetInt("k"), 1);
    EXPECT_EQ(Log::Captured().size(), 1u);
    Log::CaptureForTests(false);
    UninstallDevice();
}

// Installs twice with the same options. The first services are gone before the second set starts,
// so the value can only have come from the data folder, where the explicit Save put it.
TEST(DeviceInstallation, HeadlessPreferencesPersistInTheDataFolder) {
    TempDir dir;
    DeviceOptions options;
    options.dataDir = dir.path();
    InstallHeadlessDevice(options);
    Device::Prefs().SetString("k", "v");
    Device::Prefs().Save();
    EXPECT_EQ(Device::DataDir(), dir.path());
    UninstallDevice();
    InstallHeadlessDevice(options);
    EXPECT_EQ(Device::Prefs().GetString("k"), "v");
    UninstallDevice();
}

}  // namespace
