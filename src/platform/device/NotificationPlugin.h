#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/device/AndroidBridge.h"

namespace platform {

// The desktop's stand-in for the phone's local notification plugin: it answers the plugin's
// constructor and keeps what "send" schedules and "remove" cancels, so the game's notification
// calls go through the bridge (and its "android_call" records) as they do on a phone.
class DesktopNotificationPlugin {
public:
    static constexpr const char* CLASS_NAME = "com.mirthwick.notificationplugin.localNotification";

    struct Scheduled {
        std::string title;
        std::string body;
        std::int32_t intervalSeconds = 0;
        std::string imageName;
    };

    // Registers the plugin's constructor and methods with the bridge.
    static std::shared_ptr<DesktopNotificationPlugin> Install(HandlerAndroidBridge& bridge);

    // The pending notifications by identifier.
    const std::map<std::int32_t, Scheduled>& Pending() const { return pending_; }

private:
    std::map<std::int32_t, Scheduled> pending_;
};

}  // namespace platform
