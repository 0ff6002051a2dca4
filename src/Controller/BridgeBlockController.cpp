/*
 * Clears a bridge piece out of the way when something tagged "Disk" enters its trigger. The
 * contact hides the piece, queues its collider and body for removal and logs two events, one for
 * the hit and one for the opening. The linked block model is given one hit point at start, and the
 * contact only reads that value back for the log. The destroy step is separate: it removes the
 * collider, leaves a splat, and asks for a screen shake and a vibration.
 */
#include "Controller/BridgeBlockController.h"

#include "Controller/BlockController.h"
#include "Controller/CameraShake.h"
#include "Vibration.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace Kelvra::Controller {

void BridgeBlockController::OnStart() {
    if (Manager::BlockManager* model = blockManager.Get()) {
        model->SetBlockHp(1);
    } else {
        platform::Log::Warn("bridge block '{}' has no block model", gameObject().Path());
    }
}

void BridgeBlockController::OnTriggerBegin(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Disk")) return;
    // Opening does not depend on the model: without one the event reports 0 hit points. No hit
    // point is taken here either, which is why the event gives a damaged count of 0.
    const std::int32_t hpBefore = blockManager ? blockManager->BlockHp() : 0;
    if (platform::ParticleEffect* effect = subPs.Get()) effect->Play();
    if (platform::GameObject* piece = block_1.Get()) piece->SetActive(false);
    // Removal is deferred to the end of the frame; later disks of the same step find nothing left to remove.
    if (auto* collider = GetComponent<platform::BoxCollider>()) platform::Destroy(*collider);
    if (auto* body = GetComponent<platform::RigidBody>()) platform::Destroy(*body);
    platform::EventLog::Emit("block_hit", [&] {
        return platform::Json{{"object", gameObject().Name()},
                              {"kind", "bridge"},
                              {"hp_before", hpBefore},
                              {"damaged_count", 0}};
    });
    platform::EventLog::Emit("bridge_opened", [&] {
        return platform::Json{{"object", gameObject().Name()}};
    });
}

void BridgeBlockController::DestroyBlock() {
    if (auto* collider = GetComponent<platform::BoxCollider>()) platform::Destroy(*collider);
    // Without a splat object no "block_destroyed" event is logged, but the collider still goes and
    // the shake and vibration still follow.
    if (platform::GameObject* mark = splat.Get()) {
        const auto shown = BlockController::ShowSplat(*mark, splat_1, splat_2, splat_3);
        // One random number serves both x and y, so the splat changes size between 0.8 and 1.0
        // without being stretched.
        const float size = platform::Random::Range(SPLAT_SCALE_MIN, SPLAT_SCALE_MAX);
        mark->transform().SetLocalScale({size, size, 1});
        platform::EventLog::Emit("block_destroyed", [&] {
            return platform::Json{
                {"object", gameObject().Name()}, {"splat", shown.picture}, {"turn", shown.turn}};
        });
    }
    CameraShake::Impact("block_destroyed", BlockController::BLOCK_IMPACT, BlockController::BLOCK_IMPACT_SECONDS);
    if (Vibration::CanVibrate()) Vibration::Vibrate(DESTROY_VIBRATION_MS);
}

}  // namespace Kelvra::Controller
