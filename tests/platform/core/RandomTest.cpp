#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"

namespace {

// The same seed gives the same numbers with every standard library (the native build's and the
// browser's), so these values hold in both.
TEST(Random, ASeedGivesTheSameNumbersInEveryBuild) {
    platform::Random::Seed(1);
    std::vector<int> whole;
    for (int i = 0; i < 8; ++i) whole.push_back(platform::Random::Range(0, 10));
    EXPECT_EQ(whole, (std::vector<int>{8, 2, 0, 6, 4, 9, 8, 5}));
    platform::Random::Seed(1);
    EXPECT_FLOAT_EQ(platform::Random::Range(-1.0f, 1.0f), -0.732246757f);
    EXPECT_FLOAT_EQ(platform::Random::Range(-1.0f, 1.0f), -0.727185965f);
}

TEST(Random, RangesKeepTheirBounds) {
    platform::Random::Seed(5);
    bool sawLowest = false, sawHighest = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = platform::Random::Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        sawLowest |= value == -3;
        sawHighest |= value == 3;
        const float real = platform::Random::Range(2.0f, 2.5f);
        ASSERT_GE(real, 2.0f);
        ASSERT_LE(real, 2.5f);
    }
    EXPECT_TRUE(sawLowest && sawHighest);
    EXPECT_EQ(platform::Random::Range(7, 7), 7) << "an empty range gives its start";
    EXPECT_EQ(platform::Random::Range(1.5f, 1.0f), 1.5f);
}

}  // namespace
