#pragma once

#include <cstdint>
#include <string>

#include "Manager/BlockManager.h"
#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/scene/ParticleEffect.h"

namespace Kelvra::Controller {

// A one-piece block that opens for the first disk: its piece hides and its collider and body go.
class BridgeBlockController : public platform::Component {
public:
    static constexpr std::int64_t DESTROY_VIBRATION_MS = 50;
    static constexpr float SPLAT_SCALE_MIN = 0.8f;
    static constexpr float SPLAT_SCALE_MAX = 1.0f;

    platform::Handle<Manager::BlockManager> blockManager;
    platform::Handle<platform::ParticleEffect> subPs;
    platform::Handle<platform::GameObject> block_1;
    // Only the destroy step uses these; no contact reaches it.
    platform::Handle<platform::GameObject> splat;
    std::string splat_1;
    std::string splat_2;
    std::string splat_3;

    template <class B>
    static void Reflect(B& type) {
        type.Field("blockManager", &BridgeBlockController::blockManager);
        type.Field("subPs", &BridgeBlockController::subPs);
        type.Field("block_1", &BridgeBlockController::block_1);
        type.Field("splat", &BridgeBlockController::splat);
        type.Field("splat_1", &BridgeBlockController::splat_1);
        type.Field("splat_2", &BridgeBlockController::splat_2);
        type.Field("splat_3", &BridgeBlockController::splat_3);
    }

    void OnStart() override;
    void OnTriggerBegin(platform::Collider& other) override;

    // Removes the collider, shows the splat at a random size and vibrates.
    void DestroyBlock();
};

}  // namespace Kelvra::Controller
