#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diskrider/bot/BotView.h"
#include "game/run/RunWorld.h"
#include "platform/physics/BoxCollider.h"

namespace {

using platform::GameObject;

bot::Box WorldBox(const GameObject& object, const platform::BoxCollider& collider) {
    return bot::BoundsOf(bot::ColliderCorners(object.transform(), collider.Center(), collider.Size()));
}

std::vector<std::pair<const GameObject*, bot::Box>> Colliders(GameObject& root) {
    std::vector<std::pair<const GameObject*, bot::Box>> boxes;
    for (platform::BoxCollider* collider : root.GetComponentsInChildren<platform::BoxCollider>())
        boxes.emplace_back(&collider->gameObject(), WorldBox(collider->gameObject(), *collider));
    return boxes;
}

class StageContentTest : public ::testing::TestWithParam<int> {};

// Each stage holds what the rules react to, keeps its lane free of anything solid that would hold the
// runner without an ending, and has ground (or rails over the pit) all the way to the goal block.
TEST_P(StageContentTest, StageIsPlayable) {
    const int level = GetParam();
    runtest::RunWorld world({"LEVEL_COUNT=" + std::to_string(level)});
    world.Frames(1);
    GameObject* stage = world.Runner()->currentStage.Get();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Name(), "Stage_" + std::to_string(level) + "(Clone)");

    for (const char* tag :
         {"Disk", "Gate", "LeftRail", "RightRail", "RailEnd", "Goal", "GoalBlock", "EndWall", "floor"})
        EXPECT_FALSE(world.engine->FindAllWithTag(tag).empty())
            << "stage " << level << " has nothing tagged " << tag;

    const GameObject* goalBlock = world.engine->FindWithTag("GoalBlock");
    ASSERT_NE(goalBlock, nullptr);
    const auto* goalCollider = goalBlock->GetComponent<platform::BoxCollider>();
    ASSERT_NE(goalCollider, nullptr);
    ASSERT_FALSE(goalCollider->IsTrigger()) << "the runner stops at the goal block by colliding with it";
    const float goalFront = WorldBox(*goalBlock, *goalCollider).min.z;
    const float startZ = world.Runner()->transform().Position().z;
    ASSERT_LT(startZ, goalFront);

    // The runner's lane: its body's width and height (with the collector's), from its start to the goal.
    const bot::Box lane{{-1.5f, 0.05f, startZ}, {1.5f, 2.0f, goalFront - 0.01f}};
    std::vector<std::pair<float, float>> ground;  // z spans that hold the runner up
    for (const auto& [object, box] : Colliders(*stage)) {
        const auto* collider = object->GetComponent<platform::BoxCollider>();
        const bool solid = !collider->IsTrigger();
        if (object->CompareTag("floor")) ground.emplace_back(box.min.z, box.max.z);
        if (!solid || object->CompareTag("floor") || object == goalBlock) continue;
        const bool inLane = box.min.x < lane.max.x && box.max.x > lane.min.x && box.min.y < lane.max.y &&
                            box.max.y > lane.min.y && box.min.z < lane.max.z && box.max.z > lane.min.z;
        EXPECT_FALSE(inLane) << "stage " << level << ": '" << object->Path()
                             << "' is solid in the runner's lane";
    }
    // Rails carry the runner over the gaps, when both sides span them.
    std::vector<bot::Box> left, right;
    for (GameObject* rail : world.engine->FindAllWithTag("LeftRail"))
        left.push_back(WorldBox(*rail, *rail->GetComponent<platform::BoxCollider>()));
    for (GameObject* rail : world.engine->FindAllWithTag("RightRail"))
        right.push_back(WorldBox(*rail, *rail->GetComponent<platform::BoxCollider>()));
    for (const bot::Box& l : left)
        for (const bot::Box& r : right)
            ground.emplace_back(std::max(l.min.z, r.min.z), std::min(l.max.z, r.max.z));

    // A rail's front end must never hold a stack: the rail is frictionless, so a disk caught on its top edge
    // is lifted onto it by the runner's push, and a gate-tagged tip before the inner half
    // of its front face breaks a disk that would strike it squarely.
    std::vector<bot::Box> posts;
    for (GameObject* gate : world.engine->FindAllWithTag("Gate"))
        if (const auto* collider = gate->GetComponent<platform::BoxCollider>())
            posts.push_back(WorldBox(*gate, *collider));
    for (const char* tag : {"LeftRail", "RightRail"})
        for (GameObject* object : world.engine->FindAllWithTag(tag)) {
            const auto* collider = object->GetComponent<platform::BoxCollider>();
            const bot::Box rail = WorldBox(*object, *collider);
            EXPECT_EQ(collider->Friction(), 0.0f) << "stage " << level << ": '" << object->Path() << "' rubs";
            const bool guarded = std::any_of(posts.begin(), posts.end(), [&](const bot::Box& post) {
                const float inner =
                    rail.min.x > 0 ? rail.min.x : rail.max.x;  // the side the stack comes from
                const float middle = 0.5f * (rail.min.x + rail.max.x);
                return post.min.x <= std::min(inner, middle) + 0.01f &&
                       post.max.x >= std::max(inner, middle) - 0.01f && post.min.y <= rail.min.y + 0.01f &&
                       post.max.y >= 0.5f * (rail.min.y + rail.max.y) && post.max.y < rail.max.y &&
                       post.max.z <= rail.min.z + 0.01f && post.max.z >= rail.min.z - 0.2f &&
                       post.max.z - post.min.z >= 0.4f;
            });
            EXPECT_TRUE(guarded) << "stage " << level << ": the rail starting at z " << rail.min.z
                                 << " has no tip breaking a disk that would strike its front";
        }

    std::sort(ground.begin(), ground.end());
    float reached = startZ;
    for (const auto& [from, to] : ground)
        if (from <= reached + 0.01f) reached = std::max(reached, to);
    EXPECT_GE(reached, goalFront) << "stage " << level << ": nothing holds the runner up from z " << reached;
}

INSTANTIATE_TEST_SUITE_P(Stages, StageContentTest, ::testing::Values(1, 2, 3));

}  // namespace
