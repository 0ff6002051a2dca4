#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "Util/Singleton.h"

namespace Kelvra::Manager {

// Lives for the whole process: keeps the install time, loads the main scene again for each run and
// follows the application's pause state, scheduling the local notifications when it changes.
class SceneManager : public Util::Singleton<SceneManager> {
public:
    static constexpr std::string_view KEY_INSTALLED_AT = "KEY_INSTALLED_AT";
    static constexpr std::string_view MAIN_SCENE = "MainScene";
    // The notifications of the plan: 0 the offline reward, 1 to 7 the daily ones.
    static constexpr std::int32_t OFFLINE_NOTIFICATION = 0;
    static constexpr std::int32_t DAILY_NOTIFICATIONS = 7;
    static constexpr std::int32_t OFFLINE_NOTIFICATION_SECONDS = 7200;

    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;

    void LoadScene(const std::string& sceneName);
    // Through the surviving manager, or the engine's own load when the scene has none, so the player is
    // never left without the next scene.
    static void Load(const std::string& sceneName);

    bool HasInstalledAt();
    void SetInstalledAt();
    std::chrono::sys_seconds GetInstalledAt();

    bool IsPause() const { return isPause_; }

    // The notification plan for a pause state: cancel everything, then, going to the background,
    // the daily reminders, the offline reward when one will be offered, and the badge.
    void ScheduleNotifications(bool paused);

private:
    void SendDailyNotifications(std::chrono::sys_seconds now);
    void SendOfflineRewardNotification(std::int32_t interval);

    bool isPause_ = false;
};

}  // namespace Kelvra::Manager
