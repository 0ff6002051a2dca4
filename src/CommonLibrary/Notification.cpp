/*
 * Forwards notification calls to one device service, building both the facade and the service when
 * first needed. Instance makes the facade and Native makes the service inside it, so dropping the
 * facade also drops the service and the memory of the authorization request.
 */
#include "CommonLibrary/Notification.h"

#include "CommonLibrary/Notification_Android.h"

namespace CommonLibrary {

std::unique_ptr<Notification> Notification::_instance;

Notification& Notification::Instance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!_instance) _instance.reset(new Notification());
    return *_instance;
}

void Notification::ResetForTests() {
    _instance.reset();
}

INotification& Notification::Native() {
    // The plugin is reached over the Android bridge; on desktop the bridge's registry stands in for it.
    if (!_nativeInstance) _nativeInstance = std::make_unique<Notification_Android>();
    return *_nativeInstance;
}

void Notification::RequestAuthorization() {
    if (isRequestAuthorization) return;
    // Set before the call, so a request is not repeated whatever its outcome.
    isRequestAuthorization = true;
    Native().RequestAuthorization();
}

void Notification::Send(std::int32_t identifier, std::int32_t badge, const std::string& title,
                        const std::string& body, std::int32_t interval, const std::string& imageName,
                        const std::string& imageExt) {
    Native().Send(identifier, badge, title, body, interval, imageName, imageExt);
}

void Notification::Remove(const std::vector<std::int32_t>& identifiers) {
    Native().Remove(identifiers);
}

void Notification::SetBadgeCount(std::int32_t count) {
    Native().SetBadgeCount(count);
}

}  // namespace CommonLibrary
