// The device clock as a player can tamper with it: set back, set far forward, and read across a
// daylight-saving change in a fixture time zone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/device/Clock.h"

namespace {

using namespace std::chrono;

// Central European rules written out, so the test needs no time-zone database: UTC+1, and UTC+2 from
// the last Sunday of March at 02:00 to the last Sunday of October at 03:00.
constexpr const char* kFixtureZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class FixtureZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
        setenv("TZ", kFixtureZone, 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}
local_seconds Local(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST_F(FixtureZone, LocalReadingsFollowTheDaylightSavingChangesOfTheZone) {
    struct Case {
        const char* what;
        sys_seconds utc;
        local_seconds local;
    };
    const Case cases[] = {
        {"winter", Utc(2024, 1, 15, 12, 0), Local(2024, 1, 15, 13, 0)},
        {"a second before the spring change", Utc(2024, 3, 31, 0, 59, 59), Local(2024, 3, 31, 1, 59, 59)},
        {"the spring change skips an hour", Utc(2024, 3, 31, 1, 0), Local(2024, 3, 31, 3, 0)},
        {"before the autumn change", Utc(2024, 10, 27, 0, 30), Local(2024, 10, 27, 2, 30)},
        {"the autumn change repeats an hour", Utc(2024, 10, 27, 1, 30), Local(2024, 10, 27, 2, 30)},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Clock::ToLocal(c.utc), c.local) << c.what;
}

TEST_F(FixtureZone, AManualClockSetBackOrFarForwardReadsAsItWasSet) {
    platform::ManualClock clock(Utc(2024, 12, 18, 8, 15));
    ASSERT_TRUE(clock.Advance(-hours(24)));
    EXPECT_EQ(clock.LocalNow(), Local(2024, 12, 17, 9, 15)) << "a day back";
    ASSERT_TRUE(clock.Advance(hours(24) * 365 * 30));
    EXPECT_GT(clock.LocalNow(), Local(2054, 1, 1, 0, 0)) << "thirty years on";
    EXPECT_FALSE(clock.Advance(hours(24) * 365 * 250)) << "past what a time point holds";
    EXPECT_LT(clock.LocalNow(), Local(2056, 1, 1, 0, 0)) << "a refused move leaves the clock where it was";
}

}  // namespace
