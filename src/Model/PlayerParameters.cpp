// The player record's shortcuts into the parameter tables.
#include "Model/Player.h"
#include "Util/Datas.h"

namespace Kelvra::Model {

using Util::Parameter::Datas;

// Power and HP follow the player's own upgrade levels.
int Player::GetPowerRate() const {
    return Datas::GetPower(LevelPower());
}

int Player::GetHpRate() const {
    return Datas::GetHp(LevelHp());
}

// The enemy figures follow LevelCount instead, so buying upgrades does not change them.
int Player::GetEnemyRewardRate() const {
    return Datas::GetEnemyReward(LevelCount());
}

int Player::GetEnemyPowerRate() const {
    return Datas::GetEnemyPower(LevelCount());
}

int Player::GetEnemyHpRate() const {
    return Datas::GetEnemyHp(LevelCount());
}

// The record supplies just the money; the level is the caller's, so one check serves whichever
// upgrade is asked about.
bool Player::IsOverCost(int level) const {
    return Datas::IsOverCost(Money(), level);
}

}  // namespace Kelvra::Model
