#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "diskrider/bot/BotView.h"
#include "game/run/RunWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

using platform::GameObject;

// The runner's lane across the course, as in the stage content check.
constexpr float kLaneHalfWidth = 1.5f;
constexpr float kTolerance = 0.001f;

bot::Box WorldBox(const GameObject& object) {
    const auto& collider = *object.GetComponent<platform::BoxCollider>();
    return bot::BoundsOf(bot::ColliderCorners(object.transform(), collider.Center(), collider.Size()));
}

bool InLane(const bot::Box& box) {
    return box.min.x < kLaneHalfWidth && box.max.x > -kLaneHalfWidth;
}

// The front face of a floor that a runner coming along the lane can run into: no floor before it
// reaches it at its height. `from` is where the face shows, the top of a lower floor that reaches it
// (a step up) or the face's own bottom (the far side of a pit).
struct ExposedFace {
    std::string floor;
    float z;
    float from;
    float top;
};

std::vector<ExposedFace> ExposedFaces(GameObject& stage, float startZ) {
    std::vector<std::pair<const GameObject*, bot::Box>> floors;
    for (platform::BoxCollider* collider : stage.GetComponentsInChildren<platform::BoxCollider>()) {
        const GameObject& object = collider->gameObject();
        if (!object.CompareTag("floor") || collider->IsTrigger()) continue;
        const bot::Box box = WorldBox(object);
        if (InLane(box)) floors.emplace_back(&object, box);
    }
    std::vector<ExposedFace> faces;
    for (const auto& [object, box] : floors) {
        if (box.min.z <= startZ) continue;
        ExposedFace face{object->Path(), box.min.z, box.min.y, box.max.y};
        bool hidden = false;
        for (const auto& [other, before] : floors) {
            const bool reaches = before.min.z < face.z - 0.01f && before.max.z >= face.z - 0.01f;
            if (other == object || !reaches) continue;
            if (before.max.y >= face.top - kTolerance)
                hidden = true;
            else
                face.from = std::max(face.from, before.max.y);
        }
        if (!hidden) faces.push_back(face);
    }
    return faces;
}

std::vector<std::string> StageNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(DISKRIDER_ASSET_DIR) / "Stage"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The main scene with that stage in place of the first level's.
struct StageWorld {
    runtest::RunWorld world;
    GameObject* stage = nullptr;

    explicit StageWorld(const std::string& name) {
        world.Frames(1);
        auto& runner = *world.Runner();
        if (GameObject* first = runner.currentStage.Get()) world.engine->DestroyImmediate(*first);
        stage = platform::Instantiate("Stage/" + name, nullptr);
        runner.currentStage = stage;
        world.Frames(1);
    }
    float StartZ() { return world.Runner()->transform().Position().z; }
};

class CourseEdgeTest : public ::testing::TestWithParam<std::string> {};

// A runner carried low over a pit reaches the floor beyond it with its feet below that floor's top and
// its body above the pit: it would press on the floor's front face for ever. The pit's end wall reaches
// up to the top of the floor beyond, and along to its face, so a runner too low to land is in the pit.
TEST_P(CourseEdgeTest, EveryFloorFaceInTheLaneIsInsideAnEndWall) {
    StageWorld at(GetParam());
    ASSERT_NE(at.stage, nullptr);
    const bot::Box runner = WorldBox(at.world.Runner()->gameObject());
    const float halfDepth = 0.5f * (runner.max.z - runner.min.z);
    std::vector<bot::Box> endWalls;
    for (GameObject* wall : at.world.engine->FindAllWithTag("EndWall"))
        if (const auto* collider = wall->GetComponent<platform::BoxCollider>();
            collider && collider->IsTrigger())
            endWalls.push_back(WorldBox(*wall));

    for (const ExposedFace& face : ExposedFaces(*at.stage, at.StartZ())) {
        const bool covered = std::any_of(endWalls.begin(), endWalls.end(), [&](const bot::Box& wall) {
            return wall.min.x <= -kLaneHalfWidth && wall.max.x >= kLaneHalfWidth &&
                   wall.min.y <= face.from + kTolerance && wall.max.y >= face.top - kTolerance &&
                   wall.min.z < face.z - halfDepth && wall.max.z >= face.z - halfDepth;
        });
        EXPECT_TRUE(covered) << GetParam() << ": the front face of '" << face.floor << "' at z " << face.z
                             << " (y " << face.from << " to " << face.top
                             << ") can hold a runner that no end wall's trigger reaches";
    }
}

// The same with the physics: a runner held up as the rails hold it (here its gravity is off) comes to
// each exposed floor face at heights around the floor's top, at several moments of the physics step. It
// ends its run or goes on past the face; it is never held there.
TEST_P(CourseEdgeTest, NoRunnerIsHeldAtTheFloorBeyondAPit) {
    std::vector<ExposedFace> faces;
    {
        StageWorld at(GetParam());
        ASSERT_NE(at.stage, nullptr);
        faces = ExposedFaces(*at.stage, at.StartZ());
    }
    for (const ExposedFace& face : faces)
        for (const float below : {-0.01f, 0.01f, 0.04f, 0.08f})
            for (int phase = 0; phase < 6; ++phase) {
                StageWorld at(GetParam());
                at.world.Frames(30);
                at.world.Tap();
                ASSERT_TRUE(AppUtil::IS_PLAYING);
                auto& runner = *at.world.Runner();
                auto& body = *runner.GetComponent<platform::RigidBody>();
                const float halfHeight = 0.5f * runner.GetComponent<platform::BoxCollider>()->Size().y;
                body.SetUseGravity(false);
                runner.transform().SetPosition(
                    {0, face.top - below + halfHeight, face.z - 3.0f - 0.045f * phase});
                body.SetVelocity({0, 0, 16});
                at.world.Frames(120);
                const bool past = runner.transform().Position().z > face.z + 1.0f;
                EXPECT_TRUE(AppUtil::IS_GAMEOVER || past)
                    << GetParam() << ": a runner with its feet " << below << " below the top of '"
                    << face.floor << "' is held at z " << runner.transform().Position().z;
            }
}

// A runner pushed off its line leaves the course beside the goal block, or over the course's side, and
// falls: the run ends as lost, as it does in a pit, instead of going on for ever.
TEST_P(CourseEdgeTest, ARunnerThatLeavesTheCourseIsLost) {
    struct Case {
        const char* where;
        float x;
        float beforeGoal;  // how far before the goal block's front the runner is put
    };
    for (const Case& c : {Case{"beside the goal block", 3.8f, 6.0f}, Case{"over the side", 9.0f, 40.0f}}) {
        StageWorld at(GetParam());
        at.world.Frames(30);
        at.world.Tap();
        ASSERT_TRUE(AppUtil::IS_PLAYING);
        const GameObject* goalBlock = at.world.engine->FindWithTag("GoalBlock");
        ASSERT_NE(goalBlock, nullptr);
        const bot::Box goal = WorldBox(*goalBlock);
        auto& runner = *at.world.Runner();
        runner.transform().SetPosition({c.x, goal.min.y + 1.5f, goal.min.z - c.beforeGoal});
        runner.GetComponent<platform::RigidBody>()->SetVelocity({0, 0, 16});
        at.world.Frames(60 * 20);
        EXPECT_TRUE(AppUtil::IS_GAMEOVER && !AppUtil::IS_PLAYER_WON)
            << GetParam() << ": a runner " << c.where << " is still going at "
            << runner.transform().Position().y << " high, z " << runner.transform().Position().z;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, CourseEdgeTest, ::testing::ValuesIn(StageNames()));

}  // namespace
