#pragma once

#include "CommonLibrary/INotification.h"

namespace CommonLibrary {

// For devices without a notification plugin: each call is only reported as a diagnostic.
class EmptyNotification final : public INotification {
public:
    void RequestAuthorization() override;
    void Send(std::int32_t identifier, std::int32_t badge, const std::string& title, const std::string& body,
              std::int32_t interval, const std::string& imageName, const std::string& imageExt) override;
    void Remove(const std::vector<std::int32_t>& identifiers) override;
    void SetBadgeCount(std::int32_t count) override;
};

}  // namespace CommonLibrary
