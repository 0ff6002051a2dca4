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

// A stack of up to ten cubes that disks knock down: each disk takes one cube and one hit point, the
// last one leaves a splat mark on the ground.
class BlockController : public platform::Component {
public:
    static constexpr int CUBE_COUNT = 10;
    static constexpr std::int64_t DESTROY_VIBRATION_MS = 50;
    // The shake and flash of a destroyed block: the strongest of a run's hits but the goal.
    static constexpr float BLOCK_IMPACT = 0.6f;
    static constexpr float BLOCK_IMPACT_SECONDS = 0.25f;

    platform::Handle<Manager::BlockManager> blockManager;
    platform::Handle<platform::ParticleEffect> subPs;
    platform::Handle<platform::GameObject> splat;
    std::string splat_1;
    std::string splat_2;
    std::string splat_3;
    platform::Handle<platform::GameObject> block_1;
    platform::Handle<platform::GameObject> block_2;
    platform::Handle<platform::GameObject> block_3;
    platform::Handle<platform::GameObject> block_4;
    platform::Handle<platform::GameObject> block_5;
    platform::Handle<platform::GameObject> block_6;
    platform::Handle<platform::GameObject> block_7;
    platform::Handle<platform::GameObject> block_8;
    platform::Handle<platform::GameObject> block_9;
    platform::Handle<platform::GameObject> block_10;
    std::int32_t damaged_count = 0;

    template <class B>
    static void Reflect(B& type) {
        type.Field("blockManager", &BlockController::blockManager);
        type.Field("subPs", &BlockController::subPs);
        type.Field("splat", &BlockController::splat);
        type.Field("splat_1", &BlockController::splat_1);
        type.Field("splat_2", &BlockController::splat_2);
        type.Field("splat_3", &BlockController::splat_3);
        type.Field("block_1", &BlockController::block_1);
        type.Field("block_2", &BlockController::block_2);
        type.Field("block_3", &BlockController::block_3);
        type.Field("block_4", &BlockController::block_4);
        type.Field("block_5", &BlockController::block_5);
        type.Field("block_6", &BlockController::block_6);
        type.Field("block_7", &BlockController::block_7);
        type.Field("block_8", &BlockController::block_8);
        type.Field("block_9", &BlockController::block_9);
        type.Field("block_10", &BlockController::block_10);
    }

    void OnStart() override;
    void OnTriggerBegin(platform::Collider& other) override;

    void DestroyBlock();
    void ShowSplatEffect();

    // The cube with that number (1 to 10), or nullptr when it is unassigned or gone.
    platform::GameObject* Cube(int number) const;
    int ActiveCubeCount() const;

    // What a shown splat got: its picture and the turn added to it, in whole degrees.
    struct SplatShown {
        std::string picture;
        int turn = 0;
    };
    // Turns the splat's picture about its own z by 0 to 358 degrees, gives it one of the three pictures
    // at random and shows it; a splat without a sprite renderer is only shown.
    static SplatShown ShowSplat(platform::GameObject& mark, const std::string& picture1,
                                const std::string& picture2, const std::string& picture3);

private:
    void Vibrate();
};

}  // namespace Kelvra::Controller
