#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CommonLibrary {

// Local notifications of the device: posted after a number of seconds, cancelled by identifier.
class INotification {
public:
    virtual ~INotification() = default;

    virtual void RequestAuthorization() = 0;
    virtual void Send(std::int32_t identifier, std::int32_t badge, const std::string& title, const std::string& body,
                      std::int32_t interval, const std::string& imageName, const std::string& imageExt) = 0;
    virtual void Remove(const std::vector<std::int32_t>& identifiers) = 0;
    virtual void SetBadgeCount(std::int32_t count) = 0;
};

}  // namespace CommonLibrary
