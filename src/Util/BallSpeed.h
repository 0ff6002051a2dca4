#pragma once

namespace Kelvra::Util::Parameter {

// The ball speed's base and step per level; kept for content, no lookup reads them.
struct BallSpeed {
    static constexpr float BASE = 20.0f;
    static constexpr float ADD = 0.5f;
};

}  // namespace Kelvra::Util::Parameter
