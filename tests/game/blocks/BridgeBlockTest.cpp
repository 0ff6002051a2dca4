/*
 * Checks the bridge block, which opens on a disk contact instead of losing cubes. The contacts are
 * delivered by hand within one frame, and a further frame lets the collider and the body
 * disappear. Opening leaves the hit points at 1 and does not vibrate; the destroy step is separate
 * and is called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/blocks/BlockWorld.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/SpriteRenderer.h"

namespace {

using BridgeBlock = blocktest::BlockWorld;

TEST_F(BridgeBlock, StartsWithOneHitPointAndATrigger) {
    platform::GameObject& bridge = Place("Prefabs/Blocks/BridgeBlock");
    Frames(1);
    EXPECT_EQ(Model(bridge).BlockHp(), 1);
    EXPECT_EQ(ColliderKind(bridge), "trigger");
    EXPECT_NE(bridge.GetComponent<platform::RigidBody>(), nullptr);
}

TEST_F(BridgeBlock, TwoDisksInOneStepEachOpenItAndTheColliderAndBodyGoOnce) {
    platform::GameObject& bridge = Place("Prefabs/Blocks/BridgeBlock");
    // The ball comes first and must not open the bridge, so three contacts give two
    // "bridge_opened" events.
    std::vector<platform::BoxCollider*> others{&Thing("ball"), &Disk(), &Disk()};
    Frames(1);
    for (auto* other : others) Bridge(bridge).OnTriggerBegin(*other);
    // Checked before the next frame: the pane and the effect react at once, while collider and
    // body go later.
    EXPECT_FALSE(bridge.FindChild("block_1")->ActiveSelf());
    EXPECT_TRUE(bridge.GetComponentInChildren<platform::ParticleEffect>(true)->IsPlaying());
    Frames(1);
    EXPECT_EQ(bridge.GetComponent<platform::BoxCollider>(), nullptr);
    EXPECT_EQ(bridge.GetComponent<platform::RigidBody>(), nullptr);
    EXPECT_EQ(Events("bridge_opened").size(), 2u);
    EXPECT_EQ(Events("block_hit").at(0)["kind"], "bridge");
    EXPECT_EQ(Model(bridge).BlockHp(), 1);
    EXPECT_TRUE(Vibrations().empty());
    EXPECT_TRUE(Events("block_destroyed").empty());
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
}

TEST_F(BridgeBlock, ItsDestroyStepShowsASplatOfRandomSize) {
    platform::GameObject& bridge = Place("Prefabs/Blocks/BridgeBlock");
    platform::GameObject& splat = engine->CreateObject("Splat", &bridge);
    splat.SetActive(false);
    splat.AddComponent<platform::SpriteRenderer>();
    auto& handler = Bridge(bridge);
    handler.splat = splat;
    // The same picture in all three slots makes the sprite predictable whichever one is drawn.
    handler.splat_1 = handler.splat_2 = handler.splat_3 = "Images/splats/splat_2";
    Frames(1);
    handler.DestroyBlock();
    Frames(1);
    EXPECT_TRUE(splat.ActiveSelf());
    const platform::Vec3 scale = splat.transform().LocalScale();
    // One random size from 0.8 to 1.0 serves x and y, so the splat keeps its proportions, and z
    // stays 1.
    EXPECT_GE(scale.x, 0.8f);
    EXPECT_LE(scale.x, 1.0f);
    EXPECT_EQ(scale.y, scale.x);
    EXPECT_EQ(scale.z, 1.0f);
    EXPECT_EQ(Need(splat.GetComponent<platform::SpriteRenderer>(), "the splat's sprite").Sprite(),
              "Images/splats/splat_2");
    EXPECT_EQ(ColliderKind(bridge), "none");
    EXPECT_EQ(Vibrations(), std::vector<std::int64_t>{50});
}

}  // namespace
