#pragma once

#include <optional>

#include "CommonLibrary/EmptyNotification.h"
#include "CommonLibrary/INotification.h"
#include "platform/device/AndroidBridge.h"

namespace CommonLibrary {

// Local notifications through the device's notification plugin, reached over the Android bridge.
class Notification_Android final : public INotification {
public:
    static constexpr const char* PLUGIN_CLASS = "com.mirthwick.notificationplugin.localNotification";

    // Does nothing: the plugin asks for no authorization.
    void RequestAuthorization() override;
    // "send" with the package identifier, the identifier, the title twice, the body, the interval and the
    // image name; the badge and the image extension are not the plugin's.
    void Send(std::int32_t identifier, std::int32_t badge, const std::string& title, const std::string& body,
              std::int32_t interval, const std::string& imageName, const std::string& imageExt) override;
    // "remove" with the identifiers as one integer array.
    void Remove(const std::vector<std::int32_t>& identifiers) override;
    // Does nothing: the plugin keeps no badge.
    void SetBadgeCount(std::int32_t count) override;

private:
    // The plugin object, made on first use; nothing when it could not be made, and then every later call
    // goes to the report-only service instead.
    const platform::JavaObject* NativeObject();

    platform::JavaObject _nativeObject;
    bool constructionFailed_ = false;
    EmptyNotification fallback_;
};

}  // namespace CommonLibrary
