/*
 * Checks coins, fans and the state dump by instantiating prefabs and reading back their fields,
 * the money counter and the logged events. Some cases call a coin's contact handler or Collect
 * directly inside a RivalWorld, while one lets the coin meet the runner in a whole RunWorld.
 * Results pass through static state, blockDestroyMoney and the AppUtil flags, so a world is built
 * before a prefab is placed or a counter is set.
 */
#include <gtest/gtest.h>

#include "CoinController.h"
#include "Controller/FanController.h"
#include "Game/GameState.h"
#include "game/rival/RivalWorld.h"
#include "game/run/RunWorld.h"
#include "platform/device/Device.h"
#include "platform/scene/ParticleEffect.h"

namespace {

using Kelvra::Controller::FanController;
using Kelvra::Manager::MoneyManager;

// Needs a live world: RivalWorld's constructor, for one, sets the asset root and registers the
// component types the prefab is made of.
CoinController& PlaceCoin(platform::Vec3 position) {
    platform::GameObject* coin = platform::Instantiate("Prefabs/Coin");
    coin->transform().SetPosition(position);
    return Need(coin->GetComponent<CoinController>(), "the coin controller");
}

TEST(CoinController, OnlyTheCollectingBoxTakesACoinAndOnlyOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> touches;  // tags of the objects touching it, in one frame
        std::int64_t earnings;
    };
    const Case cases[] = {
        {"one touch", {"ball"}, 1},
        {"touched twice in one frame", {"ball", "ball"}, 1},
        {"another tag", {"Disk", "Untagged", "floor"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rivaltest::RivalWorld world;
        CoinController& coin = PlaceCoin({0, 1, 0});
        world.Frames(1);
        // Starting from 7 tells adding one from setting one: a taken coin must leave 8, and its
        // event must carry the new total of 8.
        MoneyManager::blockDestroyMoney = 7;
        // No frame passes between two touches, so the second arrives before the scene can react to
        // the first. The touching boxes lie at y -100, far from the coin, which makes these direct
        // calls the only contacts.
        for (const char* tag : c.touches)
            coin.OnTriggerBegin(world.Static(tag, {0, -100, 0}, platform::Vec3(1), true));
        EXPECT_EQ(MoneyManager::blockDestroyMoney, 7 + c.earnings);
        EXPECT_EQ(coin.isCorrected, c.earnings > 0);
        EXPECT_EQ(coin.CoinObject->ActiveSelf(), c.earnings == 0);
        EXPECT_EQ(coin.GetComponent<platform::ParticleEffect>()->IsPlaying(), c.earnings > 0);
        EXPECT_EQ(world.Count("coin_collected", {{"earnings", 7 + c.earnings}}), c.earnings > 0 ? 1 : 0);
    }
}

TEST(CoinController, ACoinSpinsUntilItIsCollected) {
    rivaltest::RivalWorld world;
    CoinController& coin = PlaceCoin({0, 1, 0});
    world.Frames(10);
    // Ten frames turn the coin by -15 degrees, and the angle reads back as 345. The same value
    // after ten more frames shows that Collect stopped the spin.
    EXPECT_NEAR(coin.transform().LocalEulerAngles().y, 360 - 15.0f, 1e-3f);
    coin.Collect();
    world.Frames(10);
    EXPECT_NEAR(coin.transform().LocalEulerAngles().y, 360 - 15.0f, 1e-3f);
}

TEST(FanController, TheWingsTurnTenDegreesAFrame) {
    for (const char* fan : {"Prefabs/Fan", "Prefabs/FanDown", "Prefabs/FanAgainst", "Prefabs/FanToward"}) {
        SCOPED_TRACE(fan);
        rivaltest::RivalWorld world;
        platform::GameObject* object = platform::Instantiate(fan);
        ASSERT_NE(object, nullptr);
        auto* controller = object->GetComponent<FanController>();
        ASSERT_NE(controller, nullptr);
        platform::GameObject& wings = *controller->wings;
        const platform::Quat start = wings.transform().LocalRotation();
        world.Frames(4);
        // Four frames at ten degrees make 40 about the y axis. Multiplying on the right applies
        // the turn in the wings' own starting orientation, so it holds for fans that are mounted
        // tilted.
        const platform::Quat turned = start * platform::EulerToQuat({0, 40, 0});
        // A quaternion and its negative are the same rotation, so the dot product may come out
        // near -1 and only its size counts.
        EXPECT_NEAR(std::abs(glm::dot(wings.transform().LocalRotation(), turned)), 1.0f, 1e-5f);
    }
}

// In the real game: a coin where the runner stands is taken before the first tap, and never vibrates.
TEST(CoinController, ACoinAtTheStartIsCollectedBeforeTheRunWithoutVibrating) {
    runtest::RunWorld world;
    ASSERT_TRUE(world.loaded);
    PlaceCoin({0, 1, 0.3f});
    world.Frames(6);
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 1);
    EXPECT_TRUE(world.Logged("coin_collected"));
    EXPECT_FALSE(world.Logged("vibrate"));
    auto* vibrator = dynamic_cast<platform::RecordingVibrator*>(&platform::Device::Vibrator());
    ASSERT_NE(vibrator, nullptr);
    // The log and the recording device are checked separately, since a request could reach the
    // device without being logged.
    EXPECT_TRUE(vibrator->Requests().empty());
    world.Tap();
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 1) << "the run keeps what was collected before it";
}

}  // namespace

namespace {

TEST(CourseState, TheDumpDescribesTheRivalTheCoinsAndTheFans) {
    rivaltest::RivalWorld world;
    RegisterGameStateSections();
    EXPECT_TRUE(platform::StateDump::Collect()["rival"].is_null()) << "no rival, no section";
    platform::Instantiate("Prefabs/RivalLane");
    // Both coins lie at negative z while the rival is expected beyond z 10, so the one counted as
    // collected is the one taken by hand below.
    CoinController& taken = PlaceCoin({0, 1, -50});
    PlaceCoin({0, 1, -60});
    world.Frames(2);
    taken.Collect();
    AppUtil::IS_PLAYING = true;
    world.Frames(300);  // five seconds: the umbrella closed at four

    const platform::Json state = platform::StateDump::Collect();
    const platform::Json& rival = state["rival"];
    EXPECT_EQ(rival["state"], "Racing");
    EXPECT_EQ(rival["startGame"], true);
    EXPECT_EQ(rival["isOpenUmbrella"], false);
    EXPECT_EQ(rival["colliderSize"], platform::Json::array({1.0, 1.0, 1.0}));
    EXPECT_EQ(rival["umbrellaState"], "Closed");
    EXPECT_GT(rival["position"][2].get<double>(), 10.0);
    EXPECT_GT(rival["velocity"][2].get<double>(), 0.0);
    EXPECT_EQ(state["coins"], (platform::Json{{"total", 2}, {"collected", 1}}));
    // A lower bound, so adding fans to the lane does not break the test.
    ASSERT_GE(state["fans"].size(), 4u);
    for (const platform::Json& fan : state["fans"]) {
        EXPECT_TRUE(fan["name"].is_string());
        EXPECT_TRUE(fan["wingsY"].is_number());
    }
}

}  // namespace
