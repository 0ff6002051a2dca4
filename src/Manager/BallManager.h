#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace Kelvra::Manager {

// Answers the ball power: the ball level of the player record.
class BallManager : public platform::Component {
public:
    // The player's ball level; 1, the record's default, when there is no player record in the scene.
    std::int32_t GetBallPower() const;

    // Set in the scene; nothing reads it.
    std::int32_t BALL_LEVEL = 1;

    template <class B>
    static void Reflect(B& type) {
        type.Field("BALL_LEVEL", &BallManager::BALL_LEVEL);
    }
};

}  // namespace Kelvra::Manager
