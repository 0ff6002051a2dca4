/*
 * Implements the notification interface with info log lines alone: nothing is scheduled,
 * remembered or returned, so a caller cannot tell from a call that no notification will appear.
 */
#include "CommonLibrary/EmptyNotification.h"

#include "platform/core/Log.h"

namespace CommonLibrary {

void EmptyNotification::RequestAuthorization() {
    platform::Log::Info("EmptyNotification#RequestAuthorization");
}

void EmptyNotification::Send(std::int32_t identifier, std::int32_t badge, const std::string& title,
                             const std::string& body, std::int32_t interval, const std::string& imageName,
                             const std::string& imageExt) {
    // The numbered placeholders follow the order of the arguments after the string, so a new field
    // needs the next number, 7, and its argument at the end.
    platform::Log::Info(
        "EmptyNotification#Send: identifier={0}, badge={1}, title={2}, body={3}, interval={4}, imageName={5}, "
        "imageExt={6}",
        identifier, badge, title, body, interval, imageName, imageExt);
}

void EmptyNotification::Remove(const std::vector<std::int32_t>&) {
    platform::Log::Info("EmptyNotification#Remove");
}

void EmptyNotification::SetBadgeCount(std::int32_t count) {
    platform::Log::Info("EmptyNotification#SetBadgeCount: count={0}", count);
}

}  // namespace CommonLibrary
