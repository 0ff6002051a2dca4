#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace Kelvra::Manager {

// Holds the run's earnings and the offline reward on offer; both outlive scene loads.
class MoneyManager : public platform::Component {
public:
    static inline std::int64_t blockDestroyMoney = 0;
    static inline std::int64_t offlineRewardMoney = 0;
};

}  // namespace Kelvra::Manager
