/*
 * Reads the ball level from the player record on each call and keeps no copy; without a record it
 * logs an error and answers 1.
 */
#include "Manager/BallManager.h"

#include "Manager/PlayerDataManager.h"
#include "platform/core/Log.h"

namespace Kelvra::Manager {

std::int32_t BallManager::GetBallPower() const {
    const PlayerDataManager* manager = PlayerDataManager::Instance();
    if (!manager || !manager->player) {
        platform::Log::Error("BallManager: no player record in the scene; the ball power is 1");
        return 1;
    }
    return manager->Player().LevelBall();
}

}  // namespace Kelvra::Manager
