#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Json.h"
#include "platform/reactive/ReactiveProperty.h"

namespace Kelvra::Model {

// The player's progress. Loaded from the preference store when the component is created; every
// assignment of a property writes straight through to the store, observable ones notify first.
class Player : public platform::Component {
public:
    void OnCreate() override;

    std::int32_t LevelBall() const { return levelBall; }
    void SetLevelBall(std::int32_t value);
    platform::ReactiveProperty<std::int32_t>& ObservableLevelBall() { return observableLevelBall; }

    std::int32_t LevelPower() const { return levelPower; }
    void SetLevelPower(std::int32_t value);
    platform::ReactiveProperty<std::int32_t>& ObservableLevelPower() { return observableLevelPower; }

    std::int32_t LevelHp() const { return levelHp; }
    void SetLevelHp(std::int32_t value);
    platform::ReactiveProperty<std::int32_t>& ObservableLevelHp() { return observableLevelHp; }

    std::int32_t LevelSpeed() const { return levelSpeed; }
    void SetLevelSpeed(std::int32_t value);
    platform::ReactiveProperty<std::int32_t>& ObservableLevelSpeed() { return observableLevelSpeed; }

    std::int32_t LevelEarning() const { return levelEarning; }
    void SetLevelEarning(std::int32_t value);
    platform::ReactiveProperty<std::int32_t>& ObservableLevelEarning() { return observableLevelEarning; }

    std::int64_t Money() const { return money; }
    void SetMoney(std::int64_t value);
    platform::ReactiveProperty<std::int64_t>& ObservableMoney() { return observableMoney; }

    std::int32_t PlayCount() const { return playCount; }
    void SetPlayCount(std::int32_t value);
    std::int32_t LevelCount() const { return levelCount; }
    void SetLevelCount(std::int32_t value);

    // The three disk counts share one stored entry; none of them is loaded back.
    std::int32_t CurrentOwnDiskCount() const { return currentOwnDiskCount; }
    void SetCurrentOwnDiskCount(std::int32_t value);
    std::int32_t CurrentLeftOwnDiskCount() const { return currentLeftOwnDiskCount; }
    void SetCurrentLeftOwnDiskCount(std::int32_t value);
    std::int32_t CurrentRightOwnDiskCount() const { return currentRightOwnDiskCount; }
    void SetCurrentRightOwnDiskCount(std::int32_t value);

    // From the parameter tables (defined with them).
    int GetPowerRate() const;
    int GetHpRate() const;
    int GetEnemyRewardRate() const;
    int GetEnemyPowerRate() const;
    int GetEnemyHpRate() const;
    bool IsOverCost(int level) const;

    // Every property, for the state dump.
    platform::Json ToJson() const;

private:
    void Load();
    // Loads one level; an entry that cannot be read keeps its stored text instead of being overwritten.
    void LoadLevel(std::string_view key, std::int32_t& field,
                   platform::ReactiveProperty<std::int32_t>* observable);
    void LoadMoney();

    std::int32_t levelBall = 1;
    platform::ReactiveProperty<std::int32_t> observableLevelBall{1};
    std::int32_t levelPower = 1;
    platform::ReactiveProperty<std::int32_t> observableLevelPower{1};
    std::int32_t levelHp = 1;
    platform::ReactiveProperty<std::int32_t> observableLevelHp{1};
    std::int32_t levelSpeed = 1;
    platform::ReactiveProperty<std::int32_t> observableLevelSpeed{1};
    std::int32_t levelEarning = 1;
    platform::ReactiveProperty<std::int32_t> observableLevelEarning{1};
    std::int64_t money = 0;
    platform::ReactiveProperty<std::int64_t> observableMoney{0};
    std::int32_t playCount = 1;
    std::int32_t levelCount = 1;
    std::int32_t currentOwnDiskCount = 0;
    std::int32_t currentLeftOwnDiskCount = 0;
    std::int32_t currentRightOwnDiskCount = 0;
};

}  // namespace Kelvra::Model
