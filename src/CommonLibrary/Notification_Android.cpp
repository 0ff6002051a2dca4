/*
 * Passes send and remove requests to a Java plugin object through the Android bridge. Both first
 * ask NativeObject for the plugin and hand the request to the logging fallback when it gives
 * nullptr.
 */
#include "CommonLibrary/Notification_Android.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace CommonLibrary {

const platform::JavaObject* Notification_Android::NativeObject() {
    if (!_nativeObject.IsNull()) return &_nativeObject;
    // One failed attempt is final for this object: without the flag each later call would try the
    // construction again and log the error again.
    if (constructionFailed_) return nullptr;
    _nativeObject = platform::Device::AndroidBridge().NewObject(PLUGIN_CLASS, {});
    if (_nativeObject.IsNull()) {
        constructionFailed_ = true;
        platform::Log::Error("the notification plugin {} could not be created; notifications are only reported",
                             PLUGIN_CLASS);
        return nullptr;
    }
    return &_nativeObject;
}

void Notification_Android::RequestAuthorization() {}

void Notification_Android::Send(std::int32_t identifier, std::int32_t badge, const std::string& title,
                                const std::string& body, std::int32_t interval, const std::string& imageName,
                                const std::string& imageExt) {
    const platform::JavaObject* plugin = NativeObject();
    if (!plugin) {
        fallback_.Send(identifier, badge, title, body, interval, imageName, imageExt);
        return;
    }
    // The arguments go by position, so the title's second copy must stay for the body to keep its
    // place.
    platform::Device::AndroidBridge().Call(
        *plugin, "send",
        {platform::Device::System().PackageIdentifier(), identifier, title, title, body, interval, imageName});
}

void Notification_Android::Remove(const std::vector<std::int32_t>& identifiers) {
    const platform::JavaObject* plugin = NativeObject();
    if (!plugin) {
        fallback_.Remove(identifiers);
        return;
    }
    // The braces make a list of one argument, the whole array, not one argument per identifier.
    platform::Device::AndroidBridge().Call(*plugin, "remove", {identifiers});
}

void Notification_Android::SetBadgeCount(std::int32_t) {}

}  // namespace CommonLibrary
