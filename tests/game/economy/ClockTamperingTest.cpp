// The offline reward when the device clock is tampered with: set back, set years ahead, moved across a
// daylight-saving change of a fixture time zone, or a stored pause time from far in the past or future.
// Whatever happens, the reward is worth 0 to 120 minutes and never negative.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "EncryptedPrefs.h"
#include "Util/DateTimeText.h"
#include "game/economy/EconomyWorld.h"
#include "platform/device/Clock.h"

namespace {

using namespace std::chrono;
using economytest::EconomyWorld;
using economytest::kReturningPlayer;
using Kelvra::Manager::MoneyManager;
using Kelvra::Util::DateTimeText;

// Central European rules written out, so the test needs no time-zone database: UTC+1, and UTC+2 from
// the last Sunday of March at 02:00 to the last Sunday of October at 03:00.
constexpr const char* kFixtureZone = "CET-1CEST,M3.5.0,M10.5.0/3";

constexpr sys_seconds kWinter = sys_days(year(2024) / 12 / 18) + hours(8);
// 01:30 CET, half an hour before the clocks go forward to 03:00.
constexpr sys_seconds kBeforeSpringChange = sys_days(year(2024) / 3 / 31) + minutes(30);
// 02:30 CEST, half an hour before the clocks go back to 02:00.
constexpr sys_seconds kBeforeAutumnChange = sys_days(year(2024) / 10 / 27) + minutes(30);

// The local reading without the UTC mark, as older stores wrote the pause time.
std::string LocalText(sys_seconds moment) {
    std::string text =
        DateTimeText::InvariantUtc(sys_seconds(platform::Clock::ToLocal(moment).time_since_epoch()));
    return text.substr(0, text.size() - 2);
}

struct TamperCase {
    const char* name;
    sys_seconds leftAt;
    // Between leaving and coming back: moves the clock, or rewrites the stored pause time.
    std::function<void(EconomyWorld&)> meanwhile;
    int minutes;  // counted on coming back
};

class ClockTampering : public ::testing::TestWithParam<TamperCase> {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
        setenv("TZ", kFixtureZone, 1);
        tzset();
    }
    void TearDown() override {
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

TEST_P(ClockTampering, PaysZeroToTwoHoursWorthAndNeverLessThanNothing) {
    const TamperCase& c = GetParam();
    EconomyWorld world(kReturningPlayer);
    platform::Device::Manual()->Set(c.leftAt);
    world.Pause();
    c.meanwhile(world);
    world.Resume();
    world.Frames(1);

    const platform::Json* check = world.Last("offline_check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ((*check)["minutes"], c.minutes);
    const std::int64_t amount = (*check)["amount"];
    EXPECT_EQ(amount, MoneyManager::GetOfflineReward(c.minutes));
    EXPECT_GE(MoneyManager::offlineRewardMoney, 0);
    EXPECT_LE(MoneyManager::offlineRewardMoney, MoneyManager::GetOfflineReward(120));
}

void Move(EconomyWorld& world, seconds by) {
    world.AdvanceClock(by);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockTampering,
    ::testing::Values(
        TamperCase{"SetBackADay", kWinter, [](EconomyWorld& w) { Move(w, -hours(24)); }, 0},
        TamperCase{"SetYearsAhead", kWinter, [](EconomyWorld& w) { Move(w, hours(24) * 365 * 30); }, 120},
        TamperCase{"AheadThenBackPastTheStart", kWinter,
                   [](EconomyWorld& w) {
                       Move(w, hours(3));
                       Move(w, -hours(24));
                   },
                   0},
        TamperCase{"AnHourAcrossTheSpringChange", kBeforeSpringChange,
                   [](EconomyWorld& w) { Move(w, hours(1)); }, 60},
        TamperCase{"AnHourAcrossTheAutumnChange", kBeforeAutumnChange,
                   [](EconomyWorld& w) { Move(w, hours(1)); }, 60},
        TamperCase{"AnOlderStoresLocalTimeAcrossTheSpringChange", kBeforeSpringChange,
                   [](EconomyWorld& w) {
                       EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, LocalText(kBeforeSpringChange));
                       Move(w, minutes(45));
                   },
                   45},
        TamperCase{"AStoredPauseTimeFromTheYear9999", kWinter,
                   [](EconomyWorld&) {
                       EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, "12/31/9999 23:59:59");
                   },
                   0},
        TamperCase{"AStoredPauseTimeFromTheYear1900", kWinter,
                   [](EconomyWorld&) {
                       EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, "01/01/1900 00:00:00");
                   },
                   120}),
    [](const ::testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

}  // namespace
