#include <gtest/gtest.h>

#include "Controller/PlayerController.h"
#include "game/run/RunWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Animator.h"

namespace {

using Kelvra::Controller::PlayerController;

platform::GameObject& FloorPiece(platform::Engine& engine, float fromZ, float toZ, float top = 0) {
    platform::GameObject& piece = engine.CreateObject("FloorPiece");
    piece.SetTag("floor");
    piece.transform().SetPosition({0, top - 0.5f, (fromZ + toZ) / 2});
    piece.AddComponent<platform::BoxCollider>().SetSize({8, 1, toZ - fromZ});
    return piece;
}

// Floors are laid in pieces whose seams overlap: the runner touches the next piece before it leaves the
// last one. A seam is no take-off; leaving the last piece is, and landing on the next one lands.
TEST(RunnerFloor, ASeamIsNeitherATakeOffNorALanding) {
    runtest::RunWorld world;
    ASSERT_TRUE(world.loaded);
    world.Frames(1);  // the stage is placed
    for (platform::GameObject* stageFloor : world.engine->FindAllWithTag("floor"))
        world.engine->DestroyImmediate(*stageFloor);
    FloorPiece(*world.engine, -10, 10.2f);
    FloorPiece(*world.engine, 10, 20.2f);
    FloorPiece(*world.engine, 20, 30);
    FloorPiece(*world.engine, 34, 90, -1.5f);  // past a gap and a step down

    auto& runner = *world.engine->FindObjectOfType<PlayerController>();
    world.Frames(30);
    world.Tap();
    ASSERT_TRUE(AppUtil::IS_PLAYING);
    std::vector<std::string> states;
    while (runner.transform().Position().z < 45 && world.engine->FrameCount() < 600) {
        world.Frames(1);
        const std::string& state = runner.PlayerAnimator->CurrentState();
        if (states.empty() || states.back() != state) states.push_back(state);
        if (runner.transform().Position().z < 29.5f) {
            ASSERT_EQ(state, "Run") << "at z " << runner.transform().Position().z;
        }
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Run", "Air", "Run"}));
}

}  // namespace
