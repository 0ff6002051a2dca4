/*
 * Keeps one manager alive across scene loads, records the install time once and replans the local
 * notifications whenever the pause state changes. Going to the background clears the old plan and
 * schedules the daily reminders, counted from the install time, and the offline reward, whose
 * amount comes from MoneyManager; coming back only clears. A second copy from a reloaded scene
 * does nothing in OnStart or OnPause, so the plan is not made twice.
 */
#include "Manager/SceneManager.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "CommonLibrary/Notification.h"
#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/MoneyManager.h"
#include "Manager/TutorialManager.h"
#include "Util/DateTimeText.h"
#include "Util/NumberFormat.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace Kelvra::Manager {
namespace {

using namespace std::chrono;
using CommonLibrary::Notification;
using Util::DateTimeText;

constexpr const char* kNotificationImage = "notification04";
constexpr const char* kNotificationImageExt = "jpg";

sys_seconds UtcNow() {
    return floor<seconds>(platform::Device::Clock().UtcNow());
}

// Limits a value to the 32-bit range, since a plain cast would wrap a distant interval into a
// wrong one.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again. The placeholder must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

void SceneManager::OnCreate() {
    Singleton::OnCreate();
    if (Instance() == this) platform::DontDestroyOnLoad(gameObject());
}

void SceneManager::OnStart() {
    if (Instance() != this) return;  // a reloaded scene's copy, already on its way out
    // Written only when absent, so later launches keep the first date, from which the daily
    // reminders are counted.
    if (!HasInstalledAt()) SetInstalledAt();
}

void SceneManager::OnPause(bool paused) {
    if (Instance() != this) return;
    platform::Log::Info("SceneManager pause: new {}, stored {}", paused, isPause_);
    // A repeated report of the same state is ignored, which avoids cancelling and rebuilding the
    // same plan.
    if (paused == isPause_) return;
    // The state is recorded even when notifications are switched off in the settings.
    isPause_ = paused;
    platform::EventLog::Emit("pause_state", [&] { return platform::Json{{"paused", paused}}; });
    if (platform::Device::Settings().notifications) ScheduleNotifications(paused);
}

void SceneManager::LoadScene(const std::string& sceneName) {
    platform::EventLog::Emit("scene_load_requested", [&] { return platform::Json{{"name", sceneName}}; });
    platform::LoadScene(sceneName);
}

void SceneManager::Load(const std::string& sceneName) {
    if (SceneManager* manager = Instance()) {
        manager->LoadScene(sceneName);
        return;
    }
    platform::Log::Warn("no scene manager; the engine loads '{}' itself", sceneName);
    platform::EventLog::Emit("scene_load_requested", [&] { return platform::Json{{"name", sceneName}}; });
    platform::LoadScene(sceneName);
}

bool SceneManager::HasInstalledAt() {
    return !EncryptedPrefs::LoadString(KEY_INSTALLED_AT, "").empty();
}

void SceneManager::SetInstalledAt() {
    EncryptedPrefs::SaveString(KEY_INSTALLED_AT, DateTimeText::YearFirst(UtcNow()));
}

sys_seconds SceneManager::GetInstalledAt() {
    const sys_seconds now = UtcNow();
    // With nothing stored, the current time is used as the default and is not saved here;
    // SetInstalledAt does the saving.
    const std::string stored = EncryptedPrefs::LoadString(KEY_INSTALLED_AT, DateTimeText::YearFirst(now));
    if (auto reading = DateTimeText::Parse(stored)) {
        reading->utc = true;  // written as UTC, with or without the mark
        return DateTimeText::ToUtc(*reading);
    }
    platform::Log::Warn("the stored install time '{}' is not a date and time; now is taken instead", stored);
    return now;
}

void SceneManager::ScheduleNotifications(bool paused) {
    Notification& notification = Notification::Instance();
    std::vector<std::int32_t> all;
    for (std::int32_t id = OFFLINE_NOTIFICATION; id <= DAILY_NOTIFICATIONS; ++id) all.push_back(id);
    // Identifiers 0 to 7 are cancelled in both directions: before a new plan, so no old reminder
    // remains, and on return, so none fires while the game is in use.
    notification.Remove(all);
    notification.SetBadgeCount(0);
    if (!paused) return;
    SendDailyNotifications(UtcNow());
    SendOfflineRewardNotification(OFFLINE_NOTIFICATION_SECONDS);
    notification.SetBadgeCount(1);
}

void SceneManager::SendDailyNotifications(sys_seconds now) {
    const sys_seconds installedAt = GetInstalledAt();
    const std::int64_t daysSince = duration_cast<days>(now - installedAt).count();  // truncated toward zero
    // From the seventh full day on, no reminder is left to send.
    if (daysSince > DAILY_NOTIFICATIONS - 1) return;
    const std::string title = platform::Device::System().ProductName();
    const std::string body = Localize::Instance().Get("notification-daily") + "\U0001F52B\U0001F920";
    for (std::int32_t i = 1; i <= DAILY_NOTIFICATIONS; ++i) {
        // Skips the days already past. At 2 days and 5 hours after installation daysSince is 2, so
        // reminders 3 to 7 are sent, the first after 19 hours, or 68400 seconds. An install time
        // in the future skips none.
        if (i <= daysSince) continue;
        const std::int64_t interval = (installedAt + days(i) - now).count();
        Notification::Instance().Send(i, 1, title, body, ClampToInt32(interval), kNotificationImage,
                                      kNotificationImageExt);
    }
}

void SceneManager::SendOfflineRewardNotification(std::int32_t interval) {
    // Only a reward the game will really offer on return is announced.
    if (TutorialManager::IsFirstPlay() || TutorialManager::IsFirstLevelupPower()) return;
    // The amount for the full 120 minutes fits the moment of delivery: the notification is sent
    // with a delay of 7200 seconds, which is the same span.
    const std::int64_t amount = MoneyManager::GetOfflineReward(MoneyManager::MAX_OFFLINE_MINUTES);
    // Also covers a missing player record, for which the reward is 0.
    if (amount <= 0) return;
    std::string body = "\U0001F4B0" + Localize::Instance().Get("notification-earned-rewards") + "\U0001F4B8";
    ReplaceAll(body, "{earned-coin}", Util::NumberFormat::Grouped(amount));
    Notification::Instance().Send(OFFLINE_NOTIFICATION, 1, platform::Device::System().ProductName(), body, interval,
                                  kNotificationImage, kNotificationImageExt);
}

}  // namespace Kelvra::Manager
