#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Util/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/device/RewardedAdverts.h"

namespace Kelvra::Manager {

// Keeps a rewarded video advert loaded, retries failed loads with a growing delay and hands the reward
// of a watched advert to the video button that showed it. One manager lives for the whole process, so
// the advert handlers and the retry chain outlive the scene loads between runs; the copy each reload
// brings removes itself.
class AdManager : public Util::Singleton<AdManager> {
public:
    // The longest retry delay is 2 to this power seconds.
    static constexpr std::int32_t MAX_RETRY_EXPONENT = 6;

    // The rewarded unit; the one value serves every platform (from the settings).
    static inline std::string rewardedAdUnitId_iOS;
    static inline bool isInitializeSdk = false;
    static inline bool isInitializeRewardedAds = false;

    // Consecutive failed loads.
    std::int32_t retryAttempt = 0;

    void OnCreate() override;

    // Subscribes the handlers once and asks for the first advert; run from the SDK's initialised notice.
    void InitializeRewardedAds();
    // Asks for an advert, unless one is loading, loaded or being shown, or a retry is already waiting.
    void LoadRewardedAd();

    void OnRewardedAdLoadedEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdFailedEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdDisplayedEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdClickedEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdDismissedEvent(const platform::AdvertEventInfo& info);
    void OnRewardedAdReceivedRewardEvent(const platform::AdvertEventInfo& info);

    // Whether an advert can be shown now.
    bool IsRewardedAdReady() const;
    bool IsShowing() const { return showing_; }
    // The video button the next reward goes to; empty when no advert waits for its reward.
    const std::string& PendingGrant() const { return pendingGrant_; }
    // Shows the advert; its reward will go to the video button of that class name, fixed now.
    void ShowRewardedAd(std::string_view buttonClassName);
    // Runs the grant of the video button of that class name; false when nothing was granted.
    static bool Dispatch(std::string_view buttonClassName);

    // The retry delay after that many consecutive failures: 2, 4, 8, 16, 32, 64, 64, ... seconds.
    static double RetryDelaySeconds(std::int32_t attempt);
    // While an advert is showing, no video button acts.
    static bool IsAdvertShowing();

    // Back to the values at process start (tests: a new device is installed).
    static void ResetForTests();

private:
    void StartSdk();
    void Subscribe();
    void Emit(std::string_view call) const;

    bool loading_ = false;
    bool retryPending_ = false;
    bool showing_ = false;
    // The class name of the video button whose advert was shown last and has not paid out; empty when
    // none. It stays after the advert closes, as the reward may come after the close.
    std::string pendingGrant_;
    // That button's object when the advert was shown: a reward after its scene is gone grants nothing.
    platform::Handle<platform::GameObject> pendingButton_;
};

}  // namespace Kelvra::Manager
