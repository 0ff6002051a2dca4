/*
 * Checks how time spent in the background becomes an offline reward. Two table suites call
 * MoneyManager directly for the minutes counted from a stored time and for the rounding of rate
 * times minutes. The others drive a whole EconomyWorld: pausing stores the time and drops the
 * reward on offer, the manual clock moves on, and resuming or loading the main scene runs a check
 * that is logged as an offline_check event. The tests read that event, the dialogs, the stored
 * PAUSE_TIME and the static offlineRewardMoney, so the order of pause, clock and resume matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Util/DateTimeText.h"
#include "game/economy/EconomyWorld.h"
#include "platform/device/Clock.h"

namespace {

using namespace std::chrono;
using economytest::EconomyWorld;
using economytest::kReturningPlayer;
using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::MoneyManager;
using Kelvra::Util::DateTimeText;

constexpr sys_seconds kNow = sys_days(year(2024) / 12 / 18) + hours(8) + minutes(15) + seconds(30);

std::string LocalText(sys_seconds moment) {
    // The invariant form of the local reading, without the UTC mark: as stores before the mark wrote it.
    std::string text = DateTimeText::InvariantUtc(sys_seconds(platform::Clock::ToLocal(moment).time_since_epoch()));
    // Cuts the blank and the Z, the last two characters: "12/18/2024 08:05:30 Z" becomes
    // "12/18/2024 08:05:30".
    return text.substr(0, text.size() - 2);
}

struct MinutesCase {
    const char* name;
    std::string stored;
    int expected;
};

class ElapsedMinutes : public ::testing::TestWithParam<MinutesCase> {};

// Passing kNow in keeps the result independent of the real clock. Partial minutes are dropped, so
// 3599 seconds count 59, and five hours, 300 minutes, are cut to 120. A stored time ahead of now
// counts 0 rather than a negative number, and so does a text that cannot be read.
TEST_P(ElapsedMinutes, CountsWholeMinutesFromZeroToTwoHours) {
    EXPECT_EQ(MoneyManager::ElapsedMinutes(GetParam().stored, kNow), GetParam().expected) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElapsedMinutes,
    ::testing::Values(MinutesCase{"JustUnderAnHour", DateTimeText::InvariantUtc(kNow - seconds(3599)), 59},
                      MinutesCase{"FiveHoursCountTwo", DateTimeText::InvariantUtc(kNow - hours(5)), 120},
                      MinutesCase{"UnderAMinute", DateTimeText::InvariantUtc(kNow - seconds(59)), 0},
                      MinutesCase{"ClockSetBack", DateTimeText::InvariantUtc(kNow + minutes(10)), 0},
                      MinutesCase{"FarFuture", "12/31/9999 23:59:59 Z", 0},
                      MinutesCase{"FarPast", "01/01/0001 00:00:00 Z", 120},
                      MinutesCase{"LocalReadingOfOlderStores", LocalText(kNow - minutes(10)), 10},
                      MinutesCase{"DayFirstCulture", "18/12/2024 08:05:30 Z", 10},
                      MinutesCase{"Unreadable", "not a time", 0},
                      MinutesCase{"NothingPending", "", 0}),
    [](const ::testing::TestParamInfo<MinutesCase>& info) { return std::string(info.param.name); });

struct RoundingCase {
    const char* name;
    double rate;
    std::int64_t minutes;
    std::int64_t expected;
};

class Rounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, RoundsHalvesAwayFromZeroAndNeverPaysLessThanNothing) {
    EXPECT_EQ(MoneyManager::RoundedReward(GetParam().rate, GetParam().minutes), GetParam().expected);
}

// The product is rounded, not the rate: 0.5 times 3 is 1.5 and pays 2, 2.25 times 2 is 4.5 and
// pays 5, and 1.54 times 120 is 184.8 and pays 185. Negative and not-a-number rates pay 0, and a
// product too large for the 64-bit result gives its maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rounding,
    ::testing::Values(RoundingCase{"HalfOfThree", 0.5, 3, 2}, RoundingCase{"HalfOfOne", 0.5, 1, 1},
                      RoundingCase{"FourAndAHalf", 2.25, 2, 5}, RoundingCase{"JustBelowAHalf", 1.54, 120, 185},
                      RoundingCase{"RateZero", 0, 120, 0}, RoundingCase{"NegativeRate", -3, 10, 0},
                      RoundingCase{"NotANumber", std::nan(""), 10, 0},
                      RoundingCase{"HugeRateSaturates", 1e300, 120, std::numeric_limits<std::int64_t>::max()}),
    [](const ::testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

struct ReturnCase {
    const char* name;
    std::vector<std::string> prefs;
    // What is open when the player leaves: "top", "result" (the run has ended) or "resume" (a reward is
    // already on offer).
    std::string open;
    // Time in the background for the absence being checked; the 30 minutes used to set up "resume"
    // come before it and are not included.
    seconds away;
    std::int64_t offered;  // 0: nothing is shown
};

class ComingBack : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ComingBack, OffersTheRewardOnlyOverTheTopDialogAfterTheFirstPlayAndFirstUpgrade) {
    const ReturnCase& c = GetParam();
    EconomyWorld world(c.prefs);
    if (c.open == "result") world.PlayUntilResult();
    // A first absence of 30 minutes puts the resume dialog on screen, so the absence under test
    // meets a reward already on offer.
    if (c.open == "resume") world.Away(minutes(30));
    // Taken after the setup, so the comparison below sees just what the second absence changed.
    const auto dialogsBefore = world.Dialogs().OpenDialogIds();

    world.Away(c.away);
    // Earlier checks may be in the event list too, so the latest one is read.
    const platform::Json* check = world.Last("offline_check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ((*check)["amount"], c.offered);
    EXPECT_EQ((*check)["visible"], c.offered > 0);
    // A refused offer must leave the dialogs and the stored pause time alone, since a later check
    // may still count from it.
    if (c.offered == 0) {
        EXPECT_EQ(world.Dialogs().OpenDialogIds(), dialogsBefore);
        EXPECT_NE(EconomyWorld::Stored("PAUSE_TIME"), "") << "a pause time that was not offered stays";
        return;
    }
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::ResumeDialog));
    EXPECT_EQ(MoneyManager::offlineRewardMoney, c.offered);
    // Offering uses up the pause time: the stored text becomes empty, which counts as 0 minutes,
    // so the same absence is not paid twice.
    EXPECT_EQ(EconomyWorld::Stored("PAUSE_TIME"), "");
    EXPECT_EQ(world.TextOf("ResumeDialog(Clone)/Canvas/got_rewards"),
              "While you were away\nyou earned $" + std::to_string(c.offered) + "!");
}

// With kReturningPlayer a minute pays 1, so ten minutes give 10 and 26 hours stop at 120. Level
// five shows a rate above one, with ten minutes paying 22. The remaining cases each break one
// condition and expect 0: less than a whole minute, a preference not yet set, or another dialog
// being current.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComingBack,
    ::testing::Values(ReturnCase{"TenMinutesAtRateOne", kReturningPlayer, "top", minutes(10), 10},
                      ReturnCase{"RateRoundedAtLevelFive",
                                 {"IS_FIRST_PLAY=False", "IS_FIRST_LEVELUP_POWER=False", "EARNING_LEVEL=5"},
                                 "top", minutes(10), 22},
                      ReturnCase{"CappedAtTwoHours", kReturningPlayer, "top", hours(26), 120},
                      ReturnCase{"UnderAMinute", kReturningPlayer, "top", seconds(59), 0},
                      ReturnCase{"DuringTheFirstPlay", {}, "top", minutes(10), 0},
                      ReturnCase{"BeforeTheFirstPowerUpgrade", {"IS_FIRST_PLAY=False"}, "top", minutes(10), 0},
                      ReturnCase{"WithTheResultOpen", kReturningPlayer, "result", minutes(10), 0},
                      ReturnCase{"WithTheResumeDialogCurrent", kReturningPlayer, "resume", minutes(10), 0}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST(OfflineReward, APauseTimeNotOfferedCountsLaterOnceTheConditionsHold) {
    EconomyWorld world;  // the first play
    world.Away(minutes(10));
    EXPECT_FALSE(world.Dialogs().GetDialog(DialogId::ResumeDialog));
    // Saving both preferences directly meets the conditions without playing a run or buying an
    // upgrade.
    EncryptedPrefs::SaveBool("IS_FIRST_PLAY", false);
    EncryptedPrefs::SaveBool("IS_FIRST_LEVELUP_POWER", false);
    world.AdvanceClock(minutes(5));
    // The next load of the main scene checks again, from the pause time still stored.
    world.Dialogs().Hide(DialogId::TopDialog);
    world.engine->LoadScene("MainScene");
    world.Frames(2);
    // Ten minutes away plus the five added afterwards: the refused check did not move the starting
    // point.
    EXPECT_EQ((*world.Last("offline_check"))["minutes"], 15);
    EXPECT_EQ(MoneyManager::offlineRewardMoney, 15);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::ResumeDialog));
}

TEST(OfflineReward, TwoPausesInARowCountFromTheLaterOne) {
    EconomyWorld world(kReturningPlayer);
    // A value no check here would produce, so the zero after Pause can only come from the pause
    // itself.
    MoneyManager::offlineRewardMoney = 77;
    world.Pause();
    EXPECT_EQ(MoneyManager::offlineRewardMoney, 0) << "going to the background drops the reward on offer";
    world.AdvanceClock(minutes(30));
    // The second report comes while already paused. It still renews the stored time, so 5 minutes
    // are counted and not 35, but it adds no second pause_state event.
    world.Pause();
    world.AdvanceClock(minutes(5));
    world.Resume();
    EXPECT_EQ((*world.Last("offline_check"))["minutes"], 5);
    EXPECT_EQ(world.Count("pause_state"), 2) << "true once, false once";
    EXPECT_LT(world.Index("pause_state", {{"paused", true}}), world.Index("pause_state", {{"paused", false}}));
}

TEST(OfflineReward, TheStartCheckWaitsForTheSplashScreen) {
    EconomyWorld world(kReturningPlayer);
    // The next scene starts while the splash screen is still up.
    platform::Application::SetSplashFinished(false);
    // Building the world may already have run a check, so the test compares with this count
    // instead of a fixed number.
    const int before = world.Count("offline_check");
    world.Dialogs().Hide(DialogId::TopDialog);
    world.engine->LoadScene("MainScene");
    // Five frames give the new scene ample time to start, so an unchanged count means the check is
    // waiting; once the splash is finished a single frame is enough.
    world.Frames(5);
    EXPECT_EQ(world.Count("offline_check"), before);
    platform::Application::SetSplashFinished(true);
    world.Frames(1);
    EXPECT_EQ(world.Count("offline_check"), before + 1);
}

}  // namespace
