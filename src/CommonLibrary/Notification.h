#pragma once

#include <memory>

#include "CommonLibrary/INotification.h"

namespace CommonLibrary {

// The one way the game sends and cancels local notifications; it forwards to the device's service,
// made on first use.
class Notification final : public INotification {
public:
    static Notification& Instance();

    // Forwarded once per process; later calls do nothing.
    void RequestAuthorization() override;
    void Send(std::int32_t identifier, std::int32_t badge, const std::string& title, const std::string& body,
              std::int32_t interval, const std::string& imageName, const std::string& imageExt) override;
    void Remove(const std::vector<std::int32_t>& identifiers) override;
    void SetBadgeCount(std::int32_t count) override;

    // Drops the facade so the next access makes a new one (tests: a new device is installed).
    static void ResetForTests();

private:
    Notification() = default;
    INotification& Native();

    static std::unique_ptr<Notification> _instance;
    std::unique_ptr<INotification> _nativeInstance;
    bool isRequestAuthorization = false;
};

}  // namespace CommonLibrary
