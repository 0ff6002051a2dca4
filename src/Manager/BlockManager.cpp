/*
 * Counts down a block's hit points and moves its stack to match. Each hit goes through Damage,
 * which either starts a bounce to a height worked out from the resting height and the hits taken,
 * or drops the stack at once. The remaining methods apply materials and a depth offset, and skip
 * objects or components that are absent.
 */
#include "Manager/BlockManager.h"

#include "Vibration.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Kelvra::Manager {

void BlockManager::OnStart() {
    // Called for its side effect: it stores the starting height before a bounce can change it.
    RestingY();
    auto* collider = GetComponent<platform::BoxCollider>();
    if (!collider) {
        platform::Log::Warn("block '{}' has no box collider", gameObject().Path());
        return;
    }
    collider->SetIsTrigger(BLOCK_HP <= 0);
}

float BlockManager::RestingY() {
    if (!restingY_) {
        platform::GameObject* stack = StackingBlocks.Get();
        restingY_ = stack ? stack->transform().LocalPosition().y : 0.0f;
    }
    return *restingY_;
}

// With 2 hit points, the first call leaves 1 and bounces the stack; the second leaves 0 and hides
// it.
void BlockManager::Damage() {
    // A destroyed block (or one given no hit points) stays at 0: nothing is subtracted from it.
    if (BLOCK_HP > 0) BLOCK_HP -= 1;
    const bool destroyed = BLOCK_HP < 1;
    if (!destroyed) {
        // Raised before the sequence starts, because ShowDamageEffet reads the count for its
        // target height.
        ++hitsTaken_;
        StartSequence("ShowDamageEffet", ShowDamageEffet());
        Vibrate();
    } else {
        BLOCK_HP = 0;
        if (platform::GameObject* stack = StackingBlocks.Get()) {
            // A bounce still running would carry the stack back up from below the course.
            bounce_.Kill();
            platform::DoLocalMoveY(*stack, HIDDEN_STACK_Y, 0.0f);
        }
    }
    platform::EventLog::Emit("block_damaged", [&] {
        return platform::Json{{"object", gameObject().Name()}, {"hp", BLOCK_HP}, {"destroyed", destroyed}};
    });
}

platform::Sequence BlockManager::ShowDamageEffet() {
    if (platform::GameObject* stack = StackingBlocks.Get()) {
        // To an absolute height, so quick hits that interrupt a bounce still add up to one unit each.
        bounce_.Kill();
        // With a resting height of 0.5, the third surviving hit aims at -2.5, wherever the
        // interrupted bounce had got to.
        const float target = RestingY() - static_cast<float>(hitsTaken_);
        bounce_ = platform::DoLocalMoveY(*stack, target, BOUNCE_SECONDS).SetEase(platform::Ease::OutBounce);
    }
    co_return;
}

void BlockManager::Vibrate() {
    if (Vibration::CanVibrate()) Vibration::Vibrate(DAMAGE_VIBRATION_MS);
}

void BlockManager::setMaterial(std::int32_t, const std::string& path) {
    if (auto* renderer = GetComponent<platform::ShapeRenderer>()) renderer->SetMaterial(path);
}

void BlockManager::setMaterialParticle(std::int32_t hp, const std::string& path) {
    if (hp <= 0) return;
    if (auto* effect = GetComponent<platform::ParticleEffect>()) effect->SetMaterial(path);
    if (platform::GameObject* sub = subParticle.Get())
        if (auto* effect = sub->GetComponent<platform::ParticleEffect>()) effect->SetMaterial(path);
}

void BlockManager::setMaterialSplat(const std::string& path) {
    if (platform::GameObject* mark = splat.Get())
        if (auto* renderer = mark->GetComponent<platform::SpriteRenderer>()) renderer->SetMaterial(path);
}

void BlockManager::SetScale(std::int32_t hp) {
    platform::GameObject* stack = StackingBlocks.Get();
    if (!stack) return;
    // 10 hit points give no shift, 4 give 1.8 and 30 give -6. The subtraction is done in 64 bits
    // so an extreme hp cannot overflow. The move is relative, so repeated calls add up.
    const float shift = static_cast<float>(10 - static_cast<std::int64_t>(hp)) * 0.3f;
    platform::DoLocalMoveZ(*stack, shift, 0.0f).SetRelative();
}

}  // namespace Kelvra::Manager
