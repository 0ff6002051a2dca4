#include "Manager/BallManager.h"

#include "LocalizeText.h"
#include "LocalizeText3D.h"
#include "Manager/PlayerDataManager.h"
#include "platform/assets/ComponentRegistry.h"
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

void RegisterTableComponents(platform::ComponentRegistry& registry) {
    registry.Add<Kelvra::Manager::BallManager>("BallManager");
    registry.Add<LocalizeText>("LocalizeText");
    registry.Add<LocalizeText3D>("LocalizeText3D");
}
