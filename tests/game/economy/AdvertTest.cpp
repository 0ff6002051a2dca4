/*
 * Checks how rewarded adverts pay out through the video buttons of the top, result and resume
 * dialogs. A pressed button either grants at once, when no advert is ready or there is nothing to
 * win, or has AdManager show an advert and remember the button until the reward comes. The
 * scripted provider is driven by words such as ready, reward and close; its events wait in a queue
 * until a pump hands them to the game, so a check made before the pump sees the old state. Results
 * are read from levels, money, stored preferences and the event log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Manager/AdManager.h"
#include "game/economy/EconomyWorld.h"

namespace {

using namespace std::chrono;
using economytest::EconomyWorld;
using economytest::kResultCollect;
using economytest::kReturningPlayer;
using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::AdManager;
using Kelvra::Manager::MoneyManager;
using platform::AdvertEvent;

// Has to stand before the paths built from it, since constants in one file are initialized from
// top to bottom.
const std::string kTop = "TopDialog(Clone)/Canvas/";
const std::string kVideoPower = kTop + "power/button_upgrade_video_power";
const std::string kVideoSpeed = kTop + "speed/button_upgrade_video_speed";
const std::string kVideoEarning = kTop + "earning/button_upgrade_video_earning";
const std::string kResultVideo = "ResultDialog(Clone)/Canvas/button_video";
const std::string kResumeVideo = "ResumeDialog(Clone)/Canvas/button_video";

// The one advert manager of the process.
AdManager& Manager() {
    return Need(AdManager::Instance(), "the advert manager");
}

// The scripted advert provider, as the headless game drives it with "ads ...".
platform::ScriptedRewardedAdverts& Provider() {
    // The cast to a reference throws if the device holds another kind of provider, so a wrong
    // setup does not go on unnoticed.
    return dynamic_cast<platform::ScriptedRewardedAdverts&>(platform::Device::Adverts());
}

// An economy world that also carries the provider's events to the game and reads the advert lines
// back from the event log.
class AdWorld : public EconomyWorld {
public:
    // The pump delivers what the provider queued during start-up, so a test begins with the first
    // load already asked for.
    explicit AdWorld(const std::vector<std::string>& prefs = {}) : EconomyWorld(prefs) { Pump(); }

    // Hands the provider's queued events to the game, as the front end does between frames.
    static void Pump() { platform::PumpDeviceEvents(); }
    static void Ads(const std::string& word) {
        // A failed assertion leaves this helper alone, skipping the pump; the calling test runs on
        // with the failure recorded.
        ASSERT_EQ(Provider().Command(word), "");
        Pump();
    }
    void ClickAndPump(const std::string& path) {
        Click(path);
        Pump();
    }
    // Frames for that many seconds of game time, the provider's events handed over after each.
    void Wait(double seconds) {
        // The extra frame lets a timer due exactly at the end still fire: Wait(2) runs 121 frames.
        // Pumping after each frame lets a failed load start its next delay inside the same wait.
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            Frames(1);
            Pump();
        }
    }
    std::vector<double> RetryDelays() const {
        std::vector<double> delays;
        for (const auto& line : events)
            if (line.value("event", "") == "advert_retry") delays.push_back(line["seconds"].get<double>());
        return delays;
    }
    int Loads() const { return Calls("load"); }
    int Calls(const std::string& call) const {
        int count = 0;
        // The comparison adds 1 or 0, and the call is looked up only in advert_call lines, as
        // others need not have one.
        for (const auto& line : events) count += line.value("event", "") == "advert_call" && line["call"] == call;
        return count;
    }
    bool Active(const std::string& path) { return Object(path).ActiveInHierarchy(); }
};

TEST(VideoUpgrade, WithNoAdvertReadyGrantsAtOnceAndGivesWayToThePaidButton) {
    AdWorld world;
    EXPECT_TRUE(world.Active(kVideoPower));
    EXPECT_TRUE(world.Active(kTop + "power/button_upgrade_power")) << "both halves of the slot are offered";
    // No advert was made ready, so the press takes the direct way and the level goes from 1 to 2
    // before any reward event.
    world.ClickAndPump(kVideoPower);
    EXPECT_EQ(world.Player().LevelPower(), 2);
    EXPECT_EQ(world.Player().Money(), 0) << "no money changes hands";
    EXPECT_GE(world.Index("particle_played", {{"object", kTop + "power/particle_button_power"}}), 0);
    EXPECT_GE(world.Index("video_grant", {{"button", "ButtonUpgradeVideoPower"}, {"via", "direct"}, {"granted", true}}), 0);
    EXPECT_FALSE(
        Need(world.Object(kTop + "power").FindChild("button_upgrade_video_power"), "the video button")
            .ActiveSelf());
    EXPECT_TRUE(world.Active(kTop + "power/button_upgrade_power"));
    // The button's name is stored on the direct way too and is still there after the grant.
    EXPECT_EQ(EconomyWorld::Stored("TAPPED_VIDEO_BUTTON"), "ButtonUpgradeVideoPower");
    EXPECT_FALSE(world.Logged("run_started")) << "the tap guard keeps the run from starting";
}

TEST(VideoUpgrade, WithAnAdvertReadyGrantsOnlyWhenTheRewardArrives) {
    AdWorld world;
    AdWorld::Ads("ready");
    world.ClickAndPump(kVideoEarning);
    EXPECT_EQ(Provider().ShowRequests(), 1);
    EXPECT_EQ(EconomyWorld::Stored("TAPPED_VIDEO_BUTTON"), "ButtonUpgradeVideoEarning");
    EXPECT_EQ(world.Player().LevelEarning(), 1) << "nothing before the reward";
    AdWorld::Ads("reward");
    EXPECT_EQ(world.Player().LevelEarning(), 2);
    EXPECT_GE(world.Index("video_grant", {{"button", "ButtonUpgradeVideoEarning"}, {"via", "advert"}}), 0);
    // Counted after the reward, so the one further load can come from the close alone.
    const int loads = world.Loads();
    AdWorld::Ads("close");
    EXPECT_EQ(world.Loads(), loads + 1) << "a closed advert brings the next one";
    // The earlier ready still holds: the load asked for by the close succeeds without another
    // word.
    EXPECT_TRUE(Provider().IsReady(AdManager::rewardedAdUnitId_iOS));
}

TEST(VideoUpgrade, AnAdvertClosedWithoutItsRewardGrantsNothing) {
    AdWorld world;
    AdWorld::Ads("ready");
    world.ClickAndPump(kVideoPower);
    // The close ends the showing but leaves the grant waiting, so the level stays at 1 until a
    // reward arrives.
    AdWorld::Ads("close");
    EXPECT_EQ(world.Player().LevelPower(), 1);
    EXPECT_TRUE(world.Active(kVideoPower)) << "the offer stays";
    EXPECT_FALSE(world.Logged("video_grant"));
}

// Mediation SDKs promise no order of the reward and the close: a watched advert pays out once either way.
TEST(VideoUpgrade, TheRewardGrantsOnceWhetherItComesBeforeOrAfterTheClose) {
    struct Case {
        std::vector<std::string> words;  // after the click, with an advert ready
        int levelPower;
    };
    // With close then reward, the close keeps the grant and the reward pays and clears it, giving
    // level 2. A second reward finds nothing waiting, so the level stays 2 and one grant is
    // logged.
    for (const Case& c : std::vector<Case>{{{"reward", "close"}, 2},
                                           {{"close", "reward"}, 2},
                                           {{"close"}, 1},
                                           {{"reward", "reward", "close"}, 2},
                                           {{"reward", "close", "reward"}, 2},
                                           {{"close", "reward", "reward"}, 2}}) {
        std::string order;
        for (const std::string& word : c.words) order += " " + word;
        SCOPED_TRACE("ads" + order);
        // A new world for each case puts the power level back to 1 and leaves no grant from the
        // case before.
        AdWorld world;
        AdWorld::Ads("ready");
        world.ClickAndPump(kVideoPower);
        for (const std::string& word : c.words) AdWorld::Ads(word);
        EXPECT_EQ(world.Player().LevelPower(), c.levelPower);
        // One level gained means one grant: level 2 expects 1, level 1 expects 0.
        EXPECT_EQ(world.Count("video_grant"), c.levelPower - 1);
        EXPECT_FALSE(AdManager::IsAdvertShowing());
        EXPECT_EQ(Manager().PendingGrant(), c.levelPower == 1 ? "ButtonUpgradeVideoPower" : "")
            << "a closed advert's grant waits for its reward; a reward spends it";
        EXPECT_EQ(
            Need(world.Object(kTop + "power").FindChild("button_upgrade_video_power"), "the video button")
                .ActiveSelf(),
            c.levelPower == 1)
            << "a granted offer is used up";
    }
}

// A late reward belongs to the advert closed last, and only while its button's scene is there.
TEST(VideoUpgrade, ALateRewardGoesToNoOtherAdvertAndNoLaterScene) {
    {
        AdWorld world;
        AdWorld::Ads("ready");
        world.ClickAndPump(kVideoPower);
        AdWorld::Ads("close");
        world.ClickAndPump(kVideoSpeed);  // the next advert was loaded on the close
        EXPECT_EQ(Provider().ShowRequests(), 2);
        // The power grant was still waiting when the speed advert was shown. The new showing
        // replaces it, so the reward raises HP and the power offer is not paid later.
        AdWorld::Ads("reward");
        EXPECT_EQ(world.Player().LevelHp(), 2) << "the advert on screen takes the reward";
        EXPECT_EQ(world.Player().LevelPower(), 1);
    }
    {
        AdWorld world;
        AdWorld::Ads("ready");
        world.ClickAndPump(kVideoPower);
        AdWorld::Ads("close");
        // Finishing the run and collecting loads the scene anew while the power grant still waits
        // for its reward.
        world.PlayUntilResult();
        world.Collect(kResultCollect);
        AdWorld::Pump();
        ASSERT_TRUE(world.Active(kVideoPower)) << "the next scene offers its own video power button";
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        // The new scene has a button of the same name, so the name alone must not decide. The
        // grant belongs to the scene of the press, and the reward is logged and dropped.
        AdWorld::Ads("reward");
        const std::vector<std::string> lines = platform::Log::Captured();
        // Switched off before the checks, because a failing ASSERT returns at once and would leave
        // the capture on for later tests.
        platform::Log::CaptureForTests(false);
        EXPECT_EQ(world.Player().LevelPower(), 1);
        EXPECT_FALSE(world.Logged("video_grant"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("after its scene was gone"), std::string::npos) << lines[0];
    }
}

// Every video button gets its own reward through the advert, with what its grant brings alone.
TEST(VideoButtons, EachRewardReachesItsOwnButton) {
    // One video button with what it needs to appear and what its reward must change. Empty
    // vibrations mean that the upgrade checks are skipped, not that silence is expected.
    struct Case {
        const char* button;
        std::string path;
        std::vector<std::string> prefs;
        std::function<void(AdWorld&)> before;  // brings the button on screen
        std::function<void(AdWorld&)> check;
        std::vector<std::int64_t> vibrations;
    };
    const auto none = [](AdWorld&) {};
    const std::vector<std::string> upgradePrefs{"IS_FIRST_PLAY=False"};
    const std::vector<Case> cases{
        {"ButtonUpgradeVideoPower",
         kVideoPower,
         upgradePrefs,
         none,
         [](AdWorld& w) { EXPECT_EQ(w.Player().LevelPower(), 2); },
         {25}},
        {"ButtonUpgradeVideoSpeed",
         kVideoSpeed,
         upgradePrefs,
         none,
         [](AdWorld& w) {
             // The speed button raises the HP level; power is checked too, to see that the reward
             // did not reach the neighbouring slot.
             EXPECT_EQ(w.Player().LevelHp(), 2);
             EXPECT_EQ(w.Player().LevelPower(), 1);
             EXPECT_EQ(w.TextOf(kTop + "current_player_hp"), std::to_string(w.Player().GetHpRate()));
         },
         {25}},
        {"ButtonUpgradeVideoEarning",
         kVideoEarning,
         upgradePrefs,
         none,
         [](AdWorld& w) { EXPECT_EQ(w.Player().LevelEarning(), 2); },
         {25}},
        {"ButtonVideoCollect",
         kResultVideo,
         {},
         [](AdWorld& w) {
             w.Tap();
             w.FinishRunEarning(120);
         },
         [](AdWorld& w) {
             w.Frames(2);
             // Five times the 120 earned in the run.
             EXPECT_EQ(w.Money(), 600);
         },
         {}},
        {"ButtonVideResumeCollect",
         kResumeVideo,
         kReturningPlayer,
         [](AdWorld& w) { w.Away(minutes(40)); },
         [](AdWorld& w) {
             // 40 minutes away earn 40, and the video pays three times that.
             EXPECT_EQ(w.Money(), 120);
             EXPECT_EQ(w.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
         },
         {}},
    };
    const char* tutorialFlags[] = {"IS_FIRST_PLAY", "IS_SECOND_PLAY", "IS_FIRST_LEVELUP_POWER"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AdWorld world(c.prefs);
        world.SetVibrationSupport(true);
        c.before(world);
        std::vector<std::string> flags;
        // Read before the press, in the order of tutorialFlags, so the loop at the end can compare
        // by index.
        for (const char* flag : tutorialFlags) flags.push_back(EconomyWorld::Stored(flag));
        AdWorld::Ads("ready");
        world.ClickAndPump(c.path);
        ASSERT_EQ(Provider().ShowRequests(), 1);
        // Taken while the advert is on screen, so a price charged by the grant would show as a
        // difference.
        const std::int64_t money = world.Money();
        AdWorld::Ads("reward");
        AdWorld::Ads("close");
        EXPECT_GE(world.Index("video_grant", {{"button", c.button}, {"via", "advert"}, {"granted", true}}),
                  0);
        EXPECT_EQ(world.Count("video_grant"), 1);
        c.check(world);
        if (c.vibrations.empty()) continue;  // the collect buttons: their own rules are tested with them
        EXPECT_EQ(world.Money(), money) << "an upgrade by video costs nothing";
        EXPECT_EQ(world.Vibrations(), c.vibrations);
        for (std::size_t i = 0; i < flags.size(); ++i)
            EXPECT_EQ(EconomyWorld::Stored(tutorialFlags[i]), flags[i])
                << "no tutorial flag moves: " << tutorialFlags[i];
    }
}

TEST(VideoUpgrade, WhileAnAdvertShowsOtherVideoButtonsIgnorePressesAndTheRewardKeepsItsButton) {
    AdWorld world;
    AdWorld::Ads("ready");
    world.ClickAndPump(kVideoPower);
    // The advert is still on screen, so this press must neither replace the stored name nor ask
    // for a second showing. After a close the same press would be accepted.
    world.ClickAndPump(kVideoSpeed);
    EXPECT_EQ(EconomyWorld::Stored("TAPPED_VIDEO_BUTTON"), "ButtonUpgradeVideoPower");
    EXPECT_EQ(Provider().ShowRequests(), 1);
    AdWorld::Ads("reward");
    EXPECT_EQ(world.Player().LevelPower(), 2);
    EXPECT_EQ(world.Player().LevelHp(), 1);
}

TEST(VideoUpgrade, AtTheLastLevelNoAdvertIsShownAndNothingIsGranted) {
    AdWorld world({"POWER_LEVEL=999"});
    AdWorld::Ads("ready");
    // At level 999 there is nothing to win, so the press goes the direct way although an advert is
    // ready, and the attempt is logged as not granted.
    world.ClickAndPump(kVideoPower);
    EXPECT_EQ(Provider().ShowRequests(), 0);
    EXPECT_EQ(world.Player().LevelPower(), 999);
    EXPECT_GE(world.Index("video_grant", {{"via", "direct"}, {"granted", false}}), 0);
    EXPECT_EQ(EconomyWorld::Stored("IS_BUTTON_TAP_TOP"), "False") << "the guard was set and spent on the release";
}

TEST(VideoUpgrade, TheSpeedSlotRaisesHpAndShowsIt) {
    AdWorld world;
    world.ClickAndPump(kVideoSpeed);
    EXPECT_EQ(world.Player().LevelHp(), 2);
    // The label has to follow the HP value worked out from the level, not the level number itself.
    EXPECT_EQ(world.TextOf(kTop + "current_player_hp"), std::to_string(world.Player().GetHpRate()));
}

TEST(Adverts, FailedLoadsWaitTwoFourEightUpToSixtyFourSecondsAndASuccessStartsAgain) {
    AdWorld world;
    EXPECT_EQ(world.Loads(), 1) << "the first advert is asked for once the provider is up";
    AdWorld::Ads("fail");
    // The delays add up to 190 seconds. Seven retries run in that time, and the failure of the
    // seventh logs an eighth delay, again 64 because the doubling stops there. With the first load
    // that makes 8 loads.
    world.Wait(2 + 4 + 8 + 16 + 32 + 64 + 64);
    EXPECT_EQ(world.RetryDelays(), (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    EXPECT_EQ(world.Loads(), 8) << "one load per retry, never two chains";
    EXPECT_EQ(Manager().retryAttempt, 8);

    AdWorld::Ads("ready");
    // The eighth retry is still waiting when the provider turns ready. It needs up to 64 seconds
    // to run, and its success sets the attempts back to 0.
    world.Wait(64);
    EXPECT_EQ(Manager().retryAttempt, 0);
    // The next failure starts the sequence from the beginning.
    Provider().SetMode(platform::ScriptedRewardedAdverts::Mode::Fail);
    world.ClickAndPump(kVideoPower);
    // This pump delivers the close, which asks for the load; the failure of that load is queued
    // behind it and needs the next pump.
    AdWorld::Ads("close");
    AdWorld::Pump();  // the load the close asked for fails
    EXPECT_EQ(world.RetryDelays().back(), 2);
}

TEST(Adverts, AfterThreeReloadsOneRewardGrantsOneLevelThroughOneSetOfHandlers) {
    AdWorld world;
    for (int run = 0; run < 3; ++run) {
        world.PlayUntilResult();
        world.Collect(kResultCollect);
        // Hands over what the reload queued before the next round starts.
        AdWorld::Pump();
    }
    for (AdvertEvent event : {AdvertEvent::Loaded, AdvertEvent::LoadFailed, AdvertEvent::DisplayFailed,
                              AdvertEvent::Displayed, AdvertEvent::Clicked, AdvertEvent::Hidden,
                              AdvertEvent::ReceivedReward})
        EXPECT_EQ(Provider().SubscriberCount(event), 1u) << platform::AdvertEventName(event);
    EXPECT_EQ(world.engine->FindObjectsOfType<AdManager>().size(), 1u);
    AdWorld::Ads("ready");
    world.ClickAndPump(kVideoPower);
    AdWorld::Ads("reward");
    AdWorld::Ads("close");
    EXPECT_EQ(world.Player().LevelPower(), 2);
    EXPECT_EQ(world.Count("video_grant"), 1);
}

// An advert that cannot be put on screen is no advert showing: the buttons act again and the next one
// is asked for.
TEST(Adverts, AFailedDisplayEndsTheShowingAndAsksForTheNextAdvert) {
    AdWorld world;
    AdWorld::Ads("ready");
    AdWorld::Ads("none");                                 // the loaded advert expires
    // Called directly, because a click with no advert ready would grant at once and not try to
    // show anything.
    Manager().ShowRewardedAd("ButtonUpgradeVideoPower");  // nothing to show: it fails
    // The failure is still in the queue, so the manager counts the advert as showing until the
    // pump.
    ASSERT_TRUE(AdManager::IsAdvertShowing());
    const int loads = world.Loads();
    AdWorld::Pump();
    EXPECT_GE(world.Index("advert_event", {{"name", "display_failed"}}), 0);
    EXPECT_FALSE(AdManager::IsAdvertShowing());
    EXPECT_EQ(world.Loads(), loads + 1);
    // A reward given straight to the handler finds no waiting grant: a failed display drops it,
    // whereas a close keeps it.
    Manager().OnRewardedAdReceivedRewardEvent({});
    EXPECT_EQ(world.Player().LevelPower(), 1) << "the failed advert's grant is gone";

    AdWorld::Ads("ready");  // the load asked for after the failure completes
    world.ClickAndPump(kVideoSpeed);
    // The failed attempt counts as the first request, the click on the speed button as the second.
    EXPECT_EQ(Provider().ShowRequests(), 2) << "the video buttons act again";
    AdWorld::Ads("reward");
    EXPECT_EQ(world.Player().LevelHp(), 2);
}

TEST(Adverts, ARewardWithNoVideoButtonWaitingGrantsNothing) {
    AdWorld world({"TAPPED_VIDEO_BUTTON=0"});
    EXPECT_FALSE(AdManager::Dispatch("0"));
    // The beginning of a button's name is not enough; a name that matches no video button is
    // refused and nothing is logged.
    EXPECT_FALSE(AdManager::Dispatch("ButtonUpgrade"));
    Manager().OnRewardedAdReceivedRewardEvent({});
    EXPECT_FALSE(world.Logged("video_grant"));
    EXPECT_EQ(world.Player().LevelPower(), 1);
}

TEST(VideoCollect, FiveTimesTheEarningsAreShownAndPaidThenTheNextRunStarts) {
    AdWorld world;
    world.Tap();
    world.FinishRunEarning(120);
    // 5 * 120 = 600 is on the button before the press, and the same amount must be paid after it.
    EXPECT_EQ(world.TextOf(kResultVideo + "/Text"), "Collect ◆ 600");
    world.Collect(kResultVideo);
    EXPECT_EQ(world.Money(), 600);
    // The run's earnings are cleared with the payment, so they are not there to be collected
    // again.
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_GE(world.Index("video_grant", {{"button", "ButtonVideoCollect"}, {"via", "direct"}}), 0);
    EXPECT_GE(world.Index("scene_load_requested", {{"name", "MainScene"}}), 0);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
}

TEST(VideoCollect, TheFirstCollectByVideoEndsTheFirstPlayBeforeTheAdvertShows) {
    AdWorld world;
    world.Tap();
    world.FinishRunEarning(120);
    AdWorld::Ads("ready");
    world.ClickAndPump(kResultVideo);
    EXPECT_EQ(Provider().ShowRequests(), 1);
    // The tutorial flags move with the press, while the money is still 0 and waits for the reward.
    // An advert closed early therefore does not bring the first play back.
    EXPECT_EQ(EconomyWorld::Stored("IS_FIRST_PLAY"), "False");
    EXPECT_EQ(EconomyWorld::Stored("IS_SECOND_PLAY"), "True");
    EXPECT_EQ(world.Money(), 0);
    AdWorld::Ads("reward");
    world.Frames(2);
    EXPECT_EQ(world.Money(), 600);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
}

TEST(VideoCollect, NothingToMultiplyIsPaidAtOnceWithoutAnAdvert) {
    AdWorld world;
    world.Tap();
    // Five times 0 is still 0, so the ready advert stays unused and the press leads straight on to
    // the top dialog.
    world.FinishRunEarning(0);
    AdWorld::Ads("ready");
    world.ClickAndPump(kResultVideo);
    world.Frames(2);
    EXPECT_EQ(Provider().ShowRequests(), 0);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
}

TEST(VideoResumeCollect, ThreeTimesTheOfflineRewardIsShownAndPaidAndTheTopDialogStays) {
    AdWorld world(kReturningPlayer);
    world.Away(minutes(40));
    ASSERT_EQ(MoneyManager::offlineRewardMoney, 40);
    // The label already shows 3 * 40 = 120; with no advert ready the press pays it directly.
    EXPECT_EQ(world.TextOf(kResumeVideo + "/Text"), "Collect $120");
    world.ClickAndPump(kResumeVideo);
    EXPECT_EQ(world.Money(), 120);
    // Cleared by the payment, so the same time away cannot pay twice.
    EXPECT_EQ(MoneyManager::offlineRewardMoney, 0);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
    // The press closes the resume dialog above the top dialog and must not also count as the tap
    // that starts a run.
    EXPECT_FALSE(world.Logged("run_started"));
}

}  // namespace
