#pragma once

#include "platform/core/Component.h"

namespace CommonLibrary {

// The operations of a notification test screen, each bound to one of its buttons.
class NotificationTest : public platform::Component {
public:
    static constexpr std::int32_t IDENTIFIER = 1234;

    void RequestAuthorization();
    // A notification three seconds from now, then a badge of 1.
    void Send();
    void Remove();
    void ResetBadgeCount();
};

}  // namespace CommonLibrary
