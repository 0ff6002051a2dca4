#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace Kelvra::Manager {

// Opens the main scene's interface and resets the run flags when the scene starts.
class FloorManager : public platform::Component {
public:
    static constexpr float DEFAULT_POSITION_Z = 0.0f;
    static constexpr float ADD_POSITION_Z = 100.0f;

    void OnStart() override;

    std::int32_t baseLineNum = 0;
    std::int32_t blockRowCount = 1;
    std::int32_t baseCount = 1;
};

}  // namespace Kelvra::Manager
