/*
 * Turns disk hits on a stack of cubes into hidden cubes, lost hit points and, at the end, a splat
 * mark. The start-up counts the standing cubes and hands that number to the block model, which
 * holds the hit points from then on. Each trigger by a disk reads the model first, then either
 * advances the damage count or destroys the block, and only afterwards damages the model. The
 * damage count doubles as the number of the cube to hide, so cubes go from number 1 upwards.
 */
#include "Controller/BlockController.h"

#include "Controller/CameraShake.h"
#include "Vibration.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SpriteRenderer.h"

namespace Kelvra::Controller {

platform::GameObject* BlockController::Cube(int number) const {
    // The order is the numbering: entry 0 must stay cube 1, since the lookup below subtracts one.
    static constexpr platform::Handle<platform::GameObject> BlockController::*cubes[CUBE_COUNT] = {
        &BlockController::block_1, &BlockController::block_2, &BlockController::block_3,
        &BlockController::block_4, &BlockController::block_5, &BlockController::block_6,
        &BlockController::block_7, &BlockController::block_8, &BlockController::block_9,
        &BlockController::block_10};
    if (number < 1 || number > CUBE_COUNT) return nullptr;
    return (this->*cubes[number - 1]).Get();
}

// Counts across gaps, unlike the start-up: with cubes 1, 2 and 4 active this gives 3, while the
// hit points start at 2.
int BlockController::ActiveCubeCount() const {
    int count = 0;
    for (int number = 1; number <= CUBE_COUNT; ++number)
        if (platform::GameObject* cube = Cube(number); cube && cube->ActiveSelf()) ++count;
    return count;
}

void BlockController::OnStart() {
    damaged_count = 0;
    // The hit points are the cubes standing from the first one up, without a gap.
    std::int32_t standing = 0;
    while (standing < CUBE_COUNT) {
        platform::GameObject* cube = Cube(standing + 1);
        if (!cube || !cube->ActiveSelf()) break;
        ++standing;
    }
    if (Manager::BlockManager* model = blockManager.Get()) {
        model->SetBlockHp(standing);
    } else {
        platform::Log::Warn("block '{}' has no block model", gameObject().Path());
    }
}

void BlockController::OnTriggerBegin(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Disk")) return;
    // Played before the model is looked up, so a block without a model still shows the effect but
    // takes no damage and emits no event.
    if (platform::ParticleEffect* effect = subPs.Get()) effect->Play();
    Manager::BlockManager* model = blockManager.Get();
    if (!model) return;
    // Read before the damage, because both the choice below and the event need the value from
    // before this hit.
    const std::int32_t hpBefore = model->BlockHp();
    if (hpBefore >= 2) {
        ++damaged_count;
    } else {
        DestroyBlock();
    }
    model->Damage();
    // Hits at 3 and 2 points hide cubes 1 and 2; the hit at 1 leaves the count at 2. A block that
    // starts with one point keeps the count at 0, which names no cube.
    if (damaged_count >= 1 && damaged_count <= CUBE_COUNT)
        if (platform::GameObject* cube = Cube(damaged_count)) cube->SetActive(false);
    platform::EventLog::Emit("block_hit", [&] {
        return platform::Json{{"object", gameObject().Name()},
                              {"kind", "stacked"},
                              {"hp_before", hpBefore},
                              {"damaged_count", damaged_count}};
    });
}

void BlockController::DestroyBlock() {
    // A second disk in the same step finds the collider already on its way out and leaves it.
    if (auto* collider = GetComponent<platform::BoxCollider>()) platform::Destroy(*collider);
    ShowSplatEffect();
    Vibrate();
}

void BlockController::ShowSplatEffect() {
    platform::GameObject* mark = splat.Get();
    if (!mark) {
        platform::Log::Warn("block '{}' has no splat to show", gameObject().Path());
        return;
    }
    const SplatShown shown = ShowSplat(*mark, splat_1, splat_2, splat_3);
    platform::EventLog::Emit("block_destroyed", [&] {
        return platform::Json{
            {"object", gameObject().Name()}, {"splat", shown.picture}, {"turn", shown.turn}};
    });
}

BlockController::SplatShown BlockController::ShowSplat(platform::GameObject& mark,
                                                       const std::string& picture1,
                                                       const std::string& picture2,
                                                       const std::string& picture3) {
    SplatShown shown;
    if (auto* renderer = mark.GetComponent<platform::SpriteRenderer>()) {
        shown.turn = platform::Random::Range(0, 359);
        renderer->transform().Rotate({0, 0, static_cast<float>(shown.turn)});
        // The upper bound is left out, so the pick is 1, 2 or 3.
        const int pick = platform::Random::Range(1, 4);
        shown.picture = pick == 1 ? picture1 : pick == 2 ? picture2 : picture3;
        renderer->SetSprite(shown.picture);
    }
    mark.SetActive(true);
    return shown;
}

void BlockController::Vibrate() {
    CameraShake::Impact("block_destroyed", BLOCK_IMPACT, BLOCK_IMPACT_SECONDS);
    // Only the vibration depends on the device; the shake above comes either way.
    if (Vibration::CanVibrate()) Vibration::Vibrate(DESTROY_VIBRATION_MS);
}

}  // namespace Kelvra::Controller
