/*
 * Runs the rewarded adverts: keeps one loaded, shows it on request and pays the reward to the
 * button that asked. Creation starts the SDK, whose callback subscribes the event handlers and
 * begins the first load. From then on the events drive the chain: a failed load schedules a retry,
 * and a closed or undisplayable advert starts the next load. The loading, retry and showing flags
 * keep that chain single. A show records the button's class name and object, and the reward event
 * takes them back and runs the matching row of the grant table.
 */
#include "Manager/AdManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "UI/ButtonUpgradeVideo.h"
#include "UI/ButtonVideoCollect.h"
#include "UI/ButtonVideResumeCollect.h"

namespace Kelvra::Manager {
namespace {

using platform::AdvertEvent;
using platform::AdvertEventInfo;

// Every handler reaches the one live manager at the moment of the event, never a destroyed one.
template <void (AdManager::*handler)(const AdvertEventInfo&)>
void Forward(const AdvertEventInfo& info) {
    // The handler is a template argument, so each instantiation is an ordinary function with no
    // captured state, and a subscription holds no pointer to a manager.
    AdManager* manager = AdManager::Instance();
    if (!manager) {
        platform::Log::Warn("advert event {} arrived with no advert manager; ignored", platform::AdvertEventName(info.event));
        return;
    }
    (manager->*handler)(info);
}

// The video button of each class name: the object the reward looks up, and its grant.
struct Grant {
    // Compared exactly with the name given to ShowRewardedAd, so the spelling here must match the
    // caller's.
    std::string_view className;
    std::string_view objectName;
    // Runs the grant of the button of that type on an object of that name; false when there is none.
    bool (*run)(std::string_view objectName);
    // The object of that button now, or nullptr.
    platform::GameObject* (*find)(std::string_view objectName);
};

template <class Button>
Button* FindButton(std::string_view objectName) {
    // By type first: both the result and the resume dialog name their video button "button_video".
    for (Button* button : platform::Engine::Current().FindObjectsOfType<Button>())
        if (button->gameObject().Name() == objectName) return button;
    return nullptr;
}

// False covers both a missing button and a Grant call that itself returns false.
template <class Button>
bool RunGrant(std::string_view objectName) {
    Button* button = FindButton<Button>(objectName);
    return button && button->Grant("advert");
}

template <class Button>
platform::GameObject* FindObject(std::string_view objectName) {
    Button* button = FindButton<Button>(objectName);
    return button ? &button->gameObject() : nullptr;
}

// A new video button needs a row here, with the same type in both function pointers; without one
// its advert plays but Dispatch grants nothing. Two rows share the object name "button_video" and
// are told apart by type.
constexpr Grant kGrants[] = {
    {"ButtonUpgradeVideoPower", "button_upgrade_video_power", &RunGrant<UI::ButtonUpgradeVideoPower>,
     &FindObject<UI::ButtonUpgradeVideoPower>},
    {"ButtonUpgradeVideoSpeed", "button_upgrade_video_speed", &RunGrant<UI::ButtonUpgradeVideoSpeed>,
     &FindObject<UI::ButtonUpgradeVideoSpeed>},
    {"ButtonUpgradeVideoEarning", "button_upgrade_video_earning", &RunGrant<UI::ButtonUpgradeVideoEarning>,
     &FindObject<UI::ButtonUpgradeVideoEarning>},
    {"ButtonVideoCollect", "button_video", &RunGrant<UI::ButtonVideoCollect>,
     &FindObject<UI::ButtonVideoCollect>},
    {"ButtonVideResumeCollect", "button_video", &RunGrant<UI::ButtonVideResumeCollect>,
     &FindObject<UI::ButtonVideResumeCollect>},
};

}  // namespace

void AdManager::OnCreate() {
    Singleton::OnCreate();
    if (Instance() != this) return;  // a reloaded scene's copy: the first manager keeps the adverts
    // Only the manager that Instance() returns gets this far. It outlives scene changes, so the
    // chain's flags and a waiting grant survive them too.
    platform::DontDestroyOnLoad(gameObject());
    StartSdk();
}

// Does its work once; later calls return at the flag. The unit id is read first because the
// "initialise" log entry and the later calls for adverts use it. The callback looks the manager up
// again instead of capturing this, so it does nothing if the manager has gone by then.
void AdManager::StartSdk() {
    if (isInitializeSdk) return;
    rewardedAdUnitId_iOS = platform::Device::Settings().rewardedAdUnitId;
    Emit("initialise");
    platform::Device::Adverts().Initialise(platform::Device::Settings().advertSdkKey, [] {
        if (AdManager* manager = Instance()) manager->InitializeRewardedAds();
    });
    isInitializeSdk = true;
}

void AdManager::InitializeRewardedAds() {
    // Handlers are attached before the first load, so its outcome finds them in place. Should the
    // SDK call back again, the flag prevents a second set of handlers, which would handle each
    // event twice.
    if (!isInitializeRewardedAds) Subscribe();
    LoadRewardedAd();
    isInitializeRewardedAds = true;
}

void AdManager::Subscribe() {
    platform::RewardedAdverts& adverts = platform::Device::Adverts();
    adverts.Subscribe(AdvertEvent::Loaded, &Forward<&AdManager::OnRewardedAdLoadedEvent>);
    adverts.Subscribe(AdvertEvent::LoadFailed, &Forward<&AdManager::OnRewardedAdFailedEvent>);
    adverts.Subscribe(AdvertEvent::DisplayFailed, &Forward<&AdManager::OnRewardedAdFailedToDisplayEvent>);
    adverts.Subscribe(AdvertEvent::Displayed, &Forward<&AdManager::OnRewardedAdDisplayedEvent>);
    adverts.Subscribe(AdvertEvent::Clicked, &Forward<&AdManager::OnRewardedAdClickedEvent>);
    adverts.Subscribe(AdvertEvent::Hidden, &Forward<&AdManager::OnRewardedAdDismissedEvent>);
    adverts.Subscribe(AdvertEvent::ReceivedReward, &Forward<&AdManager::OnRewardedAdReceivedRewardEvent>);
}

void AdManager::LoadRewardedAd() {
    // One chain only: a load in flight or a retry waiting will bring the next advert.
    if (loading_ || retryPending_ || showing_) return;
    // An advert already in stock needs no load; the next one is asked for after it has been shown.
    if (platform::Device::Adverts().IsReady(rewardedAdUnitId_iOS)) return;
    // Set before the call, so that an event arriving during Load clears the flag and is not
    // overwritten afterwards.
    loading_ = true;
    Emit("load");
    platform::Device::Adverts().Load(rewardedAdUnitId_iOS);
}

// The wait doubles with each attempt: 1 gives 2 seconds, 2 gives 4 and 3 gives 8, until
// MAX_RETRY_EXPONENT caps it. The clamp also keeps the shift away from negative or oversized
// counts.
double AdManager::RetryDelaySeconds(std::int32_t attempt) {
    return static_cast<double>(1 << std::clamp(attempt, 0, MAX_RETRY_EXPONENT));
}

void AdManager::OnRewardedAdLoadedEvent(const AdvertEventInfo&) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "loaded"}}; });
    loading_ = false;
    // The next failure starts again from the shortest retry wait.
    retryAttempt = 0;
}

void AdManager::OnRewardedAdFailedEvent(const AdvertEventInfo& info) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "load_failed"}}; });
    platform::Log::Info("rewarded advert failed to load (error {})", info.errorCode);
    loading_ = false;
    // The count rises before the delay is worked out, so the first failure waits for attempt 1,
    // not 0. It stops at the largest value because signed overflow is undefined.
    if (retryAttempt < std::numeric_limits<std::int32_t>::max()) ++retryAttempt;
    const double seconds = RetryDelaySeconds(retryAttempt);
    platform::EventLog::Emit("advert_retry", [&] { return platform::Json{{"attempt", retryAttempt}, {"seconds", seconds}}; });
    // While the retry waits, this flag makes other callers of LoadRewardedAd, such as a closing
    // advert, return without starting a second load.
    retryPending_ = true;
    CallLater("LoadRewardedAd", seconds, [this] {
        // Must be cleared first, or LoadRewardedAd would return at its own guard and the chain
        // would end.
        retryPending_ = false;
        LoadRewardedAd();
    });
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const AdvertEventInfo& info) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "display_failed"}}; });
    platform::Log::Info("rewarded advert failed to show (error {}); nothing is granted", info.errorCode);
    // Cleared before the load below, which does nothing while an advert counts as showing. The
    // grant is dropped as well, so a stray reward event cannot pay for an advert that was not
    // seen.
    showing_ = false;
    pendingGrant_.clear();
    pendingButton_ = nullptr;
    LoadRewardedAd();
}

void AdManager::OnRewardedAdDisplayedEvent(const AdvertEventInfo&) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "displayed"}}; });
}

void AdManager::OnRewardedAdClickedEvent(const AdvertEventInfo&) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "clicked"}}; });
}

void AdManager::OnRewardedAdDismissedEvent(const AdvertEventInfo&) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "hidden"}}; });
    showing_ = false;
    // The grant waits: the SDK may report the reward after the advert is closed.
    LoadRewardedAd();
}

void AdManager::OnRewardedAdReceivedRewardEvent(const AdvertEventInfo&) {
    platform::EventLog::Emit("advert_event", [] { return platform::Json{{"name", "received_reward"}}; });
    // The grant was fixed when the advert was shown; a reward without one grants nothing.
    const std::string grant = std::exchange(pendingGrant_, std::string());
    // Both exchanges empty the members as they read them, so a second reward event for the same
    // advert finds no grant and pays nothing.
    const platform::Handle<platform::GameObject> button = std::exchange(pendingButton_, nullptr);
    if (grant.empty()) {
        platform::Log::Warn("a rewarded advert paid out with no video button waiting; nothing is granted");
        return;
    }
    // An empty handle means no button was found when the advert was shown, and Dispatch may still
    // find one. A filled handle whose object has died means the scene changed; without this check
    // a button of the same type and name in the new scene would receive the reward.
    if (!button.IsEmpty() && !button.IsAlive()) {
        platform::Log::Warn("the reward for {} arrived after its scene was gone; nothing is granted", grant);
        return;
    }
    Dispatch(grant);
}

// Finds the button afresh by type and name instead of using the stored handle. True only when the
// grant reports success; an unknown class name or a failed grant is logged and gives false.
bool AdManager::Dispatch(std::string_view buttonClassName) {
    for (const Grant& grant : kGrants) {
        if (grant.className != buttonClassName) continue;
        if (grant.run(grant.objectName)) return true;
        platform::Log::Warn("the reward for {} finds no button '{}'; nothing is granted", buttonClassName,
                            grant.objectName);
        return false;
    }
    platform::Log::Warn("the reward for '{}' belongs to no video button; nothing is granted", buttonClassName);
    return false;
}

// False until the SDK has called back, and while an advert is on show, even if the SDK holds
// another one.
bool AdManager::IsRewardedAdReady() const {
    return isInitializeRewardedAds && !showing_ && platform::Device::Adverts().IsReady(rewardedAdUnitId_iOS);
}

// Does not test readiness itself; IsRewardedAdReady answers that. The grant, the button and the
// flag are all set before Show, so events raised during that call find them in place. A class name
// outside the table leaves the handle empty, and the reward later ends in Dispatch's warning.
void AdManager::ShowRewardedAd(std::string_view buttonClassName) {
    pendingGrant_ = buttonClassName;
    pendingButton_ = nullptr;
    for (const Grant& grant : kGrants)
        if (grant.className == buttonClassName) pendingButton_ = grant.find(grant.objectName);
    showing_ = true;
    Emit("show");
    platform::Device::Adverts().Show(rewardedAdUnitId_iOS);
}

// Callable at any time: without a manager the answer is false.
bool AdManager::IsAdvertShowing() {
    const AdManager* manager = Instance();
    return manager && manager->showing_;
}

// Logs what the manager asks of the SDK as "advert_call"; the handlers log what comes back as
// "advert_event", so the two can be matched in order.
void AdManager::Emit(std::string_view call) const {
    platform::EventLog::Emit("advert_call", [&] {
        return platform::Json{{"call", std::string(call)}, {"unit", rewardedAdUnitId_iOS}};
    });
}

// Clearing the two flags lets StartSdk run again, read the unit id anew and attach the handlers
// once more.
void AdManager::ResetForTests() {
    rewardedAdUnitId_iOS.clear();
    isInitializeSdk = false;
    isInitializeRewardedAds = false;
}

}  // namespace Kelvra::Manager
