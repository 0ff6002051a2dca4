/*
 * Checks the block model by itself, without the handler that receives disk contacts, by calling
 * Damage(), SetScale() and the material setters directly. Most of it works on the bare block that
 * Bare() assembles, with the hit points set by hand instead of counted from cubes. A frame has to
 * run before the collider's kind or the position of the stack is read, because start-up and the
 * tweens do their work there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Util/Constants.h"
#include "game/blocks/BlockWorld.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/scene/SpriteRenderer.h"
#include "support/TweenPath.h"

namespace {

using Kelvra::Manager::BlockManager;

// Adds a hand-built block to the shared world, so the hit points can take values that no template
// gives. Its StackY() takes a model and hides the base version that takes a block.
class BlockModel : public blocktest::BlockWorld {
protected:
    // A bare block model: a collider, a one-cube stack, a splat and a second effect.
    BlockManager& Bare(std::int32_t hp) {
        platform::GameObject& block = engine->CreateObject("Bare");
        block.AddComponent<platform::ParticleEffect>();
        block.AddComponent<platform::ShapeRenderer>();
        platform::GameObject& stack = engine->CreateObject("StackingBlocks", &block);
        platform::GameObject& splat = engine->CreateObject("Splat", &block);
        splat.AddComponent<platform::SpriteRenderer>();
        platform::GameObject& sub = engine->CreateObject("Sub", &block);
        sub.AddComponent<platform::ParticleEffect>();
        auto& model = block.AddComponent<BlockManager>();
        block.AddComponent<platform::BoxCollider>();
        // Set before the first frame, since start-up decides from it whether the collider becomes
        // a trigger.
        model.BLOCK_HP = hp;
        model.StackingBlocks = stack;
        model.splat = splat;
        model.subParticle = sub;
        return model;
    }
    static float StackY(BlockManager& model) { return model.StackingBlocks->transform().LocalPosition().y; }
};

TEST_F(BlockModel, TheColliderIsATriggerOnlyWithoutHitPointsAtStartUp) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {INT_MIN, "trigger"}, {-1, "trigger"}, {0, "trigger"}, {1, "solid"}, {10, "solid"}};
    for (const auto& [hp, kind] : cases) {
        BlockManager& model = Bare(hp);
        Frames(1);
        EXPECT_EQ(ColliderKind(model.gameObject()), kind) << hp;
        // Dropping to 0 later must not turn a solid collider into a trigger.
        model.BLOCK_HP = 0;  // judged once, at start-up
        Frames(1);
        EXPECT_EQ(ColliderKind(model.gameObject()), kind) << hp;
    }
    platform::GameObject& lone = engine->CreateObject("NoCollider");
    lone.AddComponent<BlockManager>().BLOCK_HP = 3;
    Frames(1);  // logs and goes on
    EXPECT_EQ(lone.GetComponent<BlockManager>()->BlockHp(), 3);
}

TEST_F(BlockModel, DestroyedAndThroughFollowTheHitPoints) {
    struct Case {
        std::int32_t hp;
        bool destroy;
        bool through;
    };
    // isDestroy() is already true at 1, when the next hit would be the last; isThrough() becomes
    // true only at 0 or below. No frame is needed, as both follow the current hit points.
    for (const Case& c : std::vector<Case>{
             {3, false, false}, {2, false, false}, {1, true, false}, {0, true, true}, {-4, true, true}}) {
        BlockManager& model = Bare(c.hp);
        EXPECT_EQ(model.isDestroy(), c.destroy) << c.hp;
        EXPECT_EQ(model.isThrough(), c.through) << c.hp;
    }
}

// Hit points of 0 or below count as destroyed: nothing is subtracted from them, so no value overflows.
TEST_F(BlockModel, DamageNeverTakesHitPointsBelowZero) {
    // From 1 the first hit gives 0 and the second leaves it there. INT_MIN would overflow if even
    // one point were subtracted; it has to end at 0 like the others.
    for (std::int32_t hp : {1, 0, -5, INT_MIN}) {
        BlockManager& model = Bare(hp);
        Frames(1);
        model.Damage();
        model.Damage();
        Frames(2);
        EXPECT_EQ(model.BlockHp(), 0) << hp;
        EXPECT_FLOAT_EQ(StackY(model), -100.0f) << hp;
    }
    // The pulse of 50 for a destroyed block does not come from Damage(), which asks for vibration
    // only when the block survives.
    EXPECT_TRUE(Vibrations().empty());
}

TEST_F(BlockModel, ASurvivingHitBouncesOneUnitDownOverTheBounceTime) {
    BlockManager& model = Bare(3);
    Frames(1);
    model.Damage();
    // An out-bounce over 0.45 s, frame by frame: it touches bottom, rebounds and settles at the end.
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        EXPECT_NEAR(StackY(model), TweenAt(0, -1, 0.45f, platform::Ease::OutBounce, frame / 60.0f), 1e-4f)
            << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(StackY(model), -1.0f);
    EXPECT_EQ(Vibrations(), std::vector<std::int64_t>{25});
}

// The shift is 0.3 for each hit point below ten: 7 gives 3 x 0.3 = 0.9 and 0 gives 3.0.
TEST_F(BlockModel, SetScaleShiftsTheStackForward) {
    for (const auto& [hp, shift] :
         std::vector<std::pair<std::int32_t, float>>{{10, 0.0f}, {7, 0.9f}, {0, 3.0f}}) {
        BlockManager& model = Bare(1);
        // Starting at z 1 instead of 0 shows that the shift is added to the position and does not
        // replace it.
        model.StackingBlocks->transform().SetLocalPosition({0, 0, 1});
        model.SetScale(hp);
        Frames(1);
        EXPECT_NEAR(model.StackingBlocks->transform().LocalPosition().z, 1.0f + shift, 1e-5) << hp;
    }
}

TEST_F(BlockModel, MaterialsGoToTheirRenderers) {
    using SHADER = Kelvra::Util::Constants::SHADER;
    BlockManager& model = Bare(3);
    auto* own = model.GetComponent<platform::ParticleEffect>();
    auto* sub = model.subParticle->GetComponent<platform::ParticleEffect>();

    // With 0 as the first argument the particle materials stay as they are; with 4 the block's own
    // effect and the sub effect both change.
    model.setMaterialParticle(0, std::string(SHADER::COLOR_DAMAGE));
    EXPECT_EQ(own->MaterialPath(), "");
    EXPECT_EQ(sub->MaterialPath(), "");
    model.setMaterialParticle(4, std::string(SHADER::COLOR_DAMAGE));
    EXPECT_EQ(own->MaterialPath(), "Material/damage_effect_color");
    EXPECT_EQ(sub->MaterialPath(), "Material/damage_effect_color");

    // Unlike the particle setter, this one applies the material even when its first argument is 0.
    model.setMaterial(0, std::string(SHADER::COLOR_BLOCK) + "3");
    EXPECT_EQ(model.GetComponent<platform::ShapeRenderer>()->MaterialPath(), "Material/block/block_3");
    model.setMaterialSplat(std::string(SHADER::COLOR_SPLAT_FEVER) + "2");
    EXPECT_EQ(model.splat->GetComponent<platform::SpriteRenderer>()->MaterialPath(),
              "Material/splats/splat_fever_2");

    // Without the renderers nothing happens.
    platform::GameObject& lone = engine->CreateObject("Lone");
    auto& bare = lone.AddComponent<BlockManager>();
    bare.setMaterial(1, "Material/block/block_1");
    bare.setMaterialParticle(1, "Material/block/block_1");
    bare.setMaterialSplat("Material/splats/splat_1");
    bare.SetScale(3);
}

}  // namespace
