#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/tween/TweenHandle.h"

namespace Kelvra::Manager {

// A block's hit points and the motion of its visible stack: a surviving hit bounces the stack one
// unit down and vibrates briefly, the destroying hit drops it out of sight.
class BlockManager : public platform::Component {
public:
    static constexpr float BOUNCE_SECONDS = 0.45f;
    static constexpr float HIDDEN_STACK_Y = -100.0f;
    static constexpr std::int64_t DAMAGE_VIBRATION_MS = 25;

    std::int32_t BLOCK_HP = 0;
    platform::Handle<platform::GameObject> splat;
    platform::Handle<platform::GameObject> subParticle;
    std::int32_t row = 0;
    std::int32_t col = 0;
    platform::Handle<platform::GameObject> StackingBlocks;

    template <class B>
    static void Reflect(B& type) {
        type.Field("BLOCK_HP", &BlockManager::BLOCK_HP);
        type.Field("splat", &BlockManager::splat);
        type.Field("subParticle", &BlockManager::subParticle);
        type.Field("row", &BlockManager::row);
        type.Field("col", &BlockManager::col);
        type.Field("StackingBlocks", &BlockManager::StackingBlocks);
    }

    std::int32_t BlockHp() const { return BLOCK_HP; }
    void SetBlockHp(std::int32_t value) { BLOCK_HP = value; }
    std::int32_t Row() const { return row; }
    void SetRow(std::int32_t value) { row = value; }
    std::int32_t Col() const { return col; }
    void SetCol(std::int32_t value) { col = value; }

    void OnStart() override;

    void Damage();
    platform::Sequence ShowDamageEffet();
    // The next hit destroys the block.
    bool isDestroy() const { return BLOCK_HP < 2; }
    // The block is destroyed and lets everything pass.
    bool isThrough() const { return BLOCK_HP < 1; }

    void setMaterial(std::int32_t hp, const std::string& path);
    void setMaterialParticle(std::int32_t hp, const std::string& path);
    void setMaterialSplat(const std::string& path);
    void SetScale(std::int32_t hp);

    // Surviving hits taken so far; the stack rests that many units below where it started.
    std::int32_t HitsTaken() const { return hitsTaken_; }

private:
    void Vibrate();
    float RestingY();

    std::int32_t hitsTaken_ = 0;
    std::optional<float> restingY_;
    platform::TweenHandle bounce_;
};

}  // namespace Kelvra::Manager
