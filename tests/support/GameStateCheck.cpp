// The game's own process-wide values, checked like the engine's (ProcessStateCheck.cpp): the run flags,
// the money counters and the advert start-up switches. A test that leaves one changed fails by name
// and the value goes back, so no later test starts in the middle of another's run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AppUtil.h"
#include "Manager/AdManager.h"
#include "Manager/MoneyManager.h"

namespace {

// A plain copy of the watched globals, so the values noted before a test stay put while the test
// changes the originals.
struct GameValues {
    bool playing = false, goaled = false, gameOver = false, playerWon = false;
    std::int64_t blockDestroyMoney = 0, offlineRewardMoney = 0;
    bool advertSdk = false, rewardedAdverts = false;

    static GameValues Now() {
        using Kelvra::Manager::AdManager;
        using Kelvra::Manager::MoneyManager;
        // Filled by position, so this list must follow the order of the fields above. Two flags
        // swapped here would still compile, then be reported and put back under each other's name.
        return {static_cast<bool>(AppUtil::IS_PLAYING),
                static_cast<bool>(AppUtil::IS_GOALED),
                static_cast<bool>(AppUtil::IS_GAMEOVER),
                static_cast<bool>(AppUtil::IS_PLAYER_WON),
                MoneyManager::blockDestroyMoney,
                MoneyManager::offlineRewardMoney,
                AdManager::isInitializeSdk,
                AdManager::isInitializeRewardedAds};
    }
};

class GameStateCheck : public testing::EmptyTestEventListener {
public:
    // GoogleTest calls this before the fixture is built and OnTestEnd after it is destroyed, so
    // what a fixture puts back in TearDown does not count as changed.
    void OnTestStart(const testing::TestInfo&) override { before_ = GameValues::Now(); }

    void OnTestEnd(const testing::TestInfo&) override {
        using Kelvra::Manager::AdManager;
        using Kelvra::Manager::MoneyManager;
        const GameValues after = GameValues::Now();
        Check("the run flag IS_PLAYING", after.playing, before_.playing,
              [&] { AppUtil::IS_PLAYING = before_.playing; });
        Check("the run flag IS_GOALED", after.goaled, before_.goaled,
              [&] { AppUtil::IS_GOALED = before_.goaled; });
        Check("the run flag IS_GAMEOVER", after.gameOver, before_.gameOver,
              [&] { AppUtil::IS_GAMEOVER = before_.gameOver; });
        Check("the run flag IS_PLAYER_WON", after.playerWon, before_.playerWon,
              [&] { AppUtil::IS_PLAYER_WON = before_.playerWon; });
        Check("the run's block money", after.blockDestroyMoney, before_.blockDestroyMoney,
              [&] { MoneyManager::blockDestroyMoney = before_.blockDestroyMoney; });
        Check("the offline reward", after.offlineRewardMoney, before_.offlineRewardMoney,
              [&] { MoneyManager::offlineRewardMoney = before_.offlineRewardMoney; });
        Check("the advert SDK switch", after.advertSdk, before_.advertSdk,
              [&] { AdManager::isInitializeSdk = before_.advertSdk; });
        Check("the rewarded-advert switch", after.rewardedAdverts, before_.rewardedAdverts,
              [&] { AdManager::isInitializeRewardedAds = before_.rewardedAdverts; });
    }

private:
    // Does nothing when the values match. With block money 0 before and 250 after, the test fails
    // with "at 250 (it was 0)" and putBack writes 0. ADD_FAILURE does not leave the function, so
    // putBack still runs and the later values are still checked.
    template <class T, class PutBack>
    static void Check(const char* what, const T& after, const T& before, PutBack putBack) {
        if (after == before) return;
        ADD_FAILURE() << "the test left " << what << " at " << after << " (it was " << before << ")";
        putBack();
    }

    GameValues before_;
};

// Exists for its initialiser, which registers the listener without any test naming it. GoogleTest
// owns an appended listener and calls end events in reverse order, so a failure added there counts
// before the default printer reports the result.
const bool kChecked = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new GameStateCheck);
    return true;
}();

}  // namespace
