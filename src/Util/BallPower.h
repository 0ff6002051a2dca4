#pragma once

#include <cstdint>

namespace Kelvra::Util::Parameter {

// The ball power's base and step per level; kept for content, no lookup reads them.
struct BallPower {
    static constexpr std::int32_t BASE = 1;
    static constexpr std::int32_t ADD = 1;
};

}  // namespace Kelvra::Util::Parameter
