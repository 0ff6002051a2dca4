#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace Kelvra::Model {
class Player;
}

namespace Kelvra::Manager {

// Money that reaches the player outside the upgrade buttons: the run's earnings, collected from the
// result dialog, and the offline reward for the minutes the game spent in the background, offered in
// the resume dialog. Both counters outlive scene loads; the component itself is the scene's.
class MoneyManager : public platform::Component {
public:
    // The offline reward counts at most two hours away.
    static constexpr std::int32_t MAX_OFFLINE_MINUTES = 120;
    static constexpr std::string_view PAUSE_TIME = "PAUSE_TIME";

    // The run's earnings: coins and the win bonus of the current run.
    static inline std::int64_t blockDestroyMoney = 0;
    // The offline reward on offer.
    static inline std::int64_t offlineRewardMoney = 0;

    // The moment the game went to the background, as a local reading.
    std::chrono::local_seconds PauseTime{};

    void OnStart() override;
    void OnPause(bool paused) override;

    void SetPauseTime();
    // Whole minutes since the stored pause time, 0 to 120.
    std::int32_t GetElapsedMinutes();
    bool isVisibleResumeDialog(std::int32_t minutes);
    // Offers the offline reward when one is due.
    void Resume();

    // The offline reward for that many minutes at the current earning level.
    static std::int64_t GetOfflineReward(std::int32_t minutes);
    // rate x minutes rounded to a whole number, halves away from zero; never negative.
    static std::int64_t RoundedReward(double ratePerMinute, std::int64_t minutes);
    // Whole minutes from a stored pause time to now, clamped to 0 to 120; 0 when the text does not parse.
    static std::int32_t ElapsedMinutes(std::string_view stored, std::chrono::system_clock::time_point now);

    // The game goes away (to the background, or it quits) with the result dialog open and the run's
    // earnings not collected: the plain amount is stored, for the next start to pay.
    static void KeepUnpaidEarnings();
    // Back in the same process, the dialog still offers the earnings: the stored amount goes.
    static void ForgetUnpaidEarnings();
    // A start that finds a stored amount pays it into the player's money and removes it, in one
    // transaction; the amount paid.
    static std::int64_t PayUnpaidEarnings(Model::Player& player);

    // Back to the values at process start (tests, bench).
    static void ResetCounters();

private:
    platform::Sequence WaitForSplashThenResume();
};

}  // namespace Kelvra::Manager
