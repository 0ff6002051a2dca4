#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Util/Datas.h"
#include "game/tables/TableFixture.h"

namespace {

using Kelvra::Util::Parameter::Datas;

// The shipped tables must answer every lookup the game can make, with sensible economy values.
class MasterDataContent : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    }
};

constexpr int kMaxLevel = 999;

TEST_F(MasterDataContent, ParameterTableAnswersEveryLevel) {
    for (int level = 1; level <= kMaxLevel; ++level) {
        EXPECT_GT(Datas::GetCost(level), 0) << "level " << level;
        EXPECT_GT(Datas::GetPower(level), 0) << "level " << level;
        EXPECT_GT(Datas::GetHp(level), 0) << "level " << level;
        EXPECT_GT(Datas::GetOfflineReward(level), 0.0) << "level " << level;
    }
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
}

TEST_F(MasterDataContent, EnemyTableAnswersEveryLevelCount) {
    for (int level : {0, 1, 500, 997, 998, 999, 100000}) {
        EXPECT_GT(Datas::GetEnemyReward(level), 0) << "level " << level;
        EXPECT_GT(Datas::GetEnemyPower(level), 0) << "level " << level;
        EXPECT_GT(Datas::GetEnemyHp(level), 0) << "level " << level;
    }
    for (int level = 0; level <= 998; ++level) Datas::GetEnemyHp(level);
    EXPECT_EQ(Datas::EnemyParameterRows().size(), 999u);
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
}

TEST_F(MasterDataContent, EconomyRisesSmoothlyAndStaysInRange) {
    // A first run pays about 40 to 80 coins: the first upgrade takes one run, the second one or two.
    EXPECT_LE(Datas::GetCost(1), 60);
    EXPECT_LE(Datas::GetCost(2), 120);
    EXPECT_NEAR(Datas::GetOfflineReward(1), 1.0, 0.5);
    for (int level = 1; level < kMaxLevel; ++level) {
        EXPECT_LT(Datas::GetCost(level), Datas::GetCost(level + 1)) << "level " << level;
        EXPECT_LT(Datas::GetOfflineReward(level), Datas::GetOfflineReward(level + 1)) << "level " << level;
        if (level < 998) {
            EXPECT_LT(Datas::GetPower(level), Datas::GetPower(level + 1)) << "level " << level;
            EXPECT_LT(Datas::GetHp(level), Datas::GetHp(level + 1)) << "level " << level;
        }
    }
    // Two hours away at the top earning level still fit a 32-bit count.
    EXPECT_LT(std::llround(Datas::GetOfflineReward(kMaxLevel) * 120),
              std::numeric_limits<std::int32_t>::max());
}

}  // namespace
