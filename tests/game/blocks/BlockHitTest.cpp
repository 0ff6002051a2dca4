/*
 * Drives stacked blocks built from their templates with disk contacts and checks the outcome in
 * the model, the handler, the event log, the recorded vibration and the scene. Typically a test
 * places a block and a disk, runs one frame so that the block starts and counts its hit points,
 * then calls OnTriggerBegin and runs more frames until the bounce has settled. A surviving hit
 * takes a cube off and lowers the stack by one unit; the destroying hit sends the stack to -100
 * and shows the splat. Changes meant to affect the hit point count have to be made before that
 * first frame.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameState.h"
#include "game/blocks/BlockWorld.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/SpriteRenderer.h"

namespace {

using blocktest::BlockWorld;
using platform::Json;

using StackedBlock = BlockWorld;

TEST_F(StackedBlock, ThreeCubesTakeTwoBouncesThenFallOutOfSightForGood) {
    platform::GameObject& block = Stacked(3);
    auto& disk = Disk();
    Frames(1);
    EXPECT_EQ(Model(block).BlockHp(), 3);
    EXPECT_EQ(ColliderKind(block), "trigger");

    struct Hit {
        int hpAfter;
        int damagedCount;
        std::vector<bool> cubesActive;  // block_1 to block_3 after the hit
        float restY;                    // once the bounce has settled
        std::vector<std::int64_t> vibrations;
    };
    // The last row repeats the cubes and the damaged count of the row before: the destroying hit
    // switches no cube off and is not counted, it moves the whole stack to -100 with block_3 still
    // active.
    const std::vector<Hit> hits = {
        {2, 1, {false, true, true}, -1.0f, {25}},
        {1, 2, {false, false, true}, -2.0f, {25, 25}},
        {0, 2, {false, false, true}, -100.0f, {25, 25, 50}},
    };
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        Handler(block).OnTriggerBegin(disk);
        // 40 frames are about 0.67 s, longer than the 0.45 s bounce, so the stack is at rest when
        // its height is read.
        Frames(40);
        EXPECT_EQ(Model(block).BlockHp(), hits[i].hpAfter);
        EXPECT_EQ(Handler(block).damaged_count, hits[i].damagedCount);
        for (int cube = 1; cube <= 3; ++cube)
            EXPECT_EQ(Handler(block).Cube(cube)->ActiveSelf(), hits[i].cubesActive[cube - 1])
                << "block_" << cube;
        EXPECT_NEAR(StackY(block), hits[i].restY, 1e-4);
        EXPECT_EQ(Vibrations(), hits[i].vibrations);
    }
    EXPECT_EQ(ColliderKind(block), "none");
    EXPECT_TRUE(Need(block.FindChild("Splat"), "the splat").ActiveSelf());
    // Two more seconds would expose a bounce still running that pulled the stack back into sight.
    Frames(120);
    EXPECT_FLOAT_EQ(StackY(block), -100.0f);

    ASSERT_EQ(Events("block_hit").size(), 3u);
    // The frame is copied from the event itself, so this compares every field but that one. The
    // values are those from before the hit: one hit point left and two cubes already taken off.
    EXPECT_EQ(Events("block_hit")[2], (Json{{"frame", Events("block_hit")[2]["frame"]},
                                            {"event", "block_hit"},
                                            {"object", "Block_3(Clone)"},
                                            {"kind", "stacked"},
                                            {"hp_before", 1},
                                            {"damaged_count", 2}}));
    std::vector<std::pair<int, bool>> damaged;
    for (const auto& event : Events("block_damaged")) damaged.emplace_back(event["hp"], event["destroyed"]);
    EXPECT_EQ(damaged, (std::vector<std::pair<int, bool>>{{2, false}, {1, false}, {0, true}}));
    EXPECT_EQ(Events("block_destroyed").size(), 1u);
    // Every hit, the destroying one too, plays the block's hit effect.
    std::vector<std::uint64_t> hitFrames, effectFrames;
    // Comparing the two frame lists checks number, order and timing at once: one effect per hit,
    // in the same frame as the hit.
    for (const auto& event : Events("block_hit")) hitFrames.push_back(event["frame"]);
    for (const auto& event : Events("particle_played"))
        if (event["object"] == Handler(block).subPs->gameObject().Path())
            effectFrames.push_back(event["frame"]);
    EXPECT_EQ(effectFrames, hitFrames);
}

// Quick hits interrupt each other's bounce; the stack still ends one unit lower per surviving hit, and a
// destroying hit leaves it out of sight even when bounces were still running.
TEST_F(StackedBlock, QuickHitsEndWhereSlowHitsDo) {
    struct Case {
        int cubes;
        int hits;
        int framesApart;
        float restY;
        int hp;
    };
    // With 3 frames between hits (0.05 s) or 1, each hit lands while the 0.45 s bounce of the one
    // before is running. 5 cubes and 3 hits must still rest at -3 with 2 hit points, just as with
    // hits a full second apart.
    const std::vector<Case> cases = {
        {5, 3, 60, -3.0f, 2}, {5, 3, 3, -3.0f, 2},     {5, 3, 1, -3.0f, 2},     {10, 9, 3, -9.0f, 1},
        {10, 9, 1, -9.0f, 1}, {10, 10, 3, -100.0f, 0}, {10, 10, 1, -100.0f, 0}, {3, 3, 3, -100.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cubes) + " cubes, " + std::to_string(c.hits) + " hits " +
                     std::to_string(c.framesApart) + " frames apart");
        platform::GameObject& block = Stacked(c.cubes);
        auto& disk = Disk();
        Frames(1);
        for (int i = 0; i < c.hits; ++i) {
            Handler(block).OnTriggerBegin(disk);
            Frames(c.framesApart);
        }
        // Gives the last bounce a full second to settle, since the hits themselves may be only one
        // frame apart.
        Frames(60);
        EXPECT_NEAR(StackY(block), c.restY, 1e-4);
        EXPECT_EQ(Model(block).BlockHp(), c.hp);
        EXPECT_EQ(ColliderKind(block), c.hp == 0 ? "none" : "trigger");
        // The cases share one scene, so each removes its block and disk and runs a frame before
        // the next pair is placed.
        platform::Destroy(block);
        platform::Destroy(disk.gameObject());
        Frames(1);
    }
}

TEST_F(StackedBlock, TheHitPointsAreTheCubesStandingFromTheFirstWithoutAGap) {
    struct Case {
        const char* what;
        std::set<int> inactive;
        std::set<int> unassigned;
        int hp;
    };
    // Counting starts at block_1 and stops at the first cube that is inactive or unassigned. With
    // cube 4 down the count is 3 although nine cubes stand, and with cube 1 down it is 0.
    const std::vector<Case> cases = {
        {"all ten", {}, {}, 10},
        {"a gap at 4", {4}, {}, 3},
        {"the first one down", {1}, {}, 0},
        {"an unassigned second cube", {}, {2}, 1},
        {"an unassigned first cube", {}, {1}, 0},
        {"the last one down", {10}, {}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameObject& block = Stacked(10);
        // Done before the first frame, because the block counts its cubes when it starts.
        for (int cube : c.inactive) Handler(block).Cube(cube)->SetActive(false);
        Kelvra::Controller::BlockController& handler = Handler(block);
        for (int cube : c.unassigned) {
            if (cube == 1) handler.block_1.Reset();
            if (cube == 2) handler.block_2.Reset();
        }
        Frames(1);
        EXPECT_EQ(Model(block).BlockHp(), c.hp);
        platform::Destroy(block);
        Frames(1);
    }
}

// Cubes 1, 2, 3 and 5 stand here, but the gap at 4 limits the count to 3. Two hits take off cubes
// 1 and 2 and the third destroys the block, so cubes 3 and 5 are still active at the end.
TEST_F(StackedBlock, AGapLeavesTheCubesAboveItOutOfTheCount) {
    platform::GameObject& block = Stacked(10);
    Handler(block).Cube(4)->SetActive(false);
    for (int cube = 6; cube <= 10; ++cube) Handler(block).Cube(cube)->SetActive(false);
    auto& disk = Disk();
    Frames(1);
    ASSERT_EQ(Model(block).BlockHp(), 3);
    for (int i = 0; i < 3; ++i) {
        Handler(block).OnTriggerBegin(disk);
        Frames(3);
    }
    EXPECT_EQ(Model(block).BlockHp(), 0);
    EXPECT_TRUE(Handler(block).Cube(5)->ActiveSelf());
    EXPECT_TRUE(Handler(block).Cube(3)->ActiveSelf());
}

// A block that starts with 0 hit points keeps its trigger and can still be hit. The first contact
// goes straight to the destroy step: one pulse of 50, no 25 before it, and the hit points stay at
// 0.
TEST_F(StackedBlock, WithNoCubeStandingTheFirstDiskDestroysIt) {
    platform::GameObject& block = Stacked(1);
    Handler(block).Cube(1)->SetActive(false);
    auto& disk = Disk();
    Frames(1);
    EXPECT_EQ(Model(block).BlockHp(), 0);
    EXPECT_EQ(ColliderKind(block), "trigger");
    Handler(block).OnTriggerBegin(disk);
    Frames(2);
    EXPECT_EQ(Model(block).BlockHp(), 0);
    EXPECT_FLOAT_EQ(StackY(block), -100.0f);
    EXPECT_EQ(Vibrations(), std::vector<std::int64_t>{50});
    EXPECT_TRUE(Need(block.FindChild("Splat"), "the splat").ActiveSelf());
    EXPECT_EQ(ColliderKind(block), "none");
}

TEST_F(StackedBlock, OnlyDisksHitIt) {
    platform::GameObject& block = Stacked(3);
    std::vector<platform::BoxCollider*> others;
    // The tag has to match "Disk" exactly: a different case, a trailing space or a longer name
    // that begins with it does not count.
    for (const char* tag : {"Untagged", "ball", "disk", "Disk ", "Gate", "DiskContainerLeft"})
        others.push_back(&Thing(tag));
    Frames(1);
    for (auto* other : others) Handler(block).OnTriggerBegin(*other);
    // Half a second is enough for a wrongly started bounce to show in the stack's height.
    Frames(30);
    EXPECT_EQ(Model(block).BlockHp(), 3);
    EXPECT_EQ(Handler(block).damaged_count, 0);
    EXPECT_FLOAT_EQ(StackY(block), 0.0f);
    EXPECT_EQ(Handler(block).ActiveCubeCount(), 3);
    EXPECT_TRUE(Vibrations().empty());
    EXPECT_FALSE(block.GetComponentInChildren<platform::ParticleEffect>()->IsPlaying());
    EXPECT_TRUE(Events("block_hit").empty());
}

// The collider goes at the end of the frame, so a second disk of the same step is handled too.
TEST_F(StackedBlock, TwoDisksInOneStepOnTheLastHitPointSplatTwiceAndRemoveTheColliderOnce) {
    platform::GameObject& block = Stacked(1);
    auto& first = Disk();
    auto& second = Disk();
    Frames(1);
    Handler(block).OnTriggerBegin(first);
    // Delivered without a frame in between, so the collider is still there and the hit points are
    // already 0. The second disk runs the destroy step again: a second pulse, event, picture and
    // turn.
    Handler(block).OnTriggerBegin(second);
    EXPECT_EQ(Model(block).BlockHp(), 0);
    Frames(1);
    EXPECT_EQ(Vibrations(), (std::vector<std::int64_t>{50, 50}));
    auto destroyed = Events("block_destroyed");
    ASSERT_EQ(destroyed.size(), 2u);
    platform::GameObject& splat = Need(block.FindChild("Splat"), "the splat");
    auto& sprite = Need(splat.GetComponent<platform::SpriteRenderer>(), "the splat's sprite");
    // The second destroy step draws its own picture, which replaces the first one.
    EXPECT_EQ(sprite.Sprite(), destroyed[1]["splat"].get<std::string>());
    // Both turns add up on the splat, about its own z.
    const float turned = destroyed[0]["turn"].get<float>() + destroyed[1]["turn"].get<float>();
    // The splat lies flat at 90 degrees about x. Multiplying the turn on the right applies it
    // about the splat's own z; the other order would turn it about the parent's axis.
    const platform::Quat expected = platform::EulerToQuat({90, 0, 0}) * platform::EulerToQuat({0, 0, turned});
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(splat.transform().LocalRotation(), expected)), 1.0f, 1e-5);
    EXPECT_EQ(ColliderKind(block), "none");
    EXPECT_EQ(block.GetComponents<platform::BoxCollider>().size(), 0u);
    // Removing the collider twice must not log anything. The message after << is evaluated only on
    // failure, so front() is not called on an empty list.
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
}

TEST_F(StackedBlock, TheSplatsTurnAndPictureRepeatWithTheSeed) {
    // Each call needs a new world: Install() seeds the generator and clears the events, so at(0)
    // is this block's own destroy event. Uninstall() goes first because SetUp() or the previous
    // call has already installed one.
    auto splatOf = [this](std::uint64_t seed) {
        Uninstall();
        Install(true, seed);
        platform::GameObject& block = Stacked(1);
        auto& disk = Disk();
        Frames(1);
        Handler(block).OnTriggerBegin(disk);
        const Json event = Events("block_destroyed").at(0);
        return std::make_pair(event["splat"].get<std::string>(), event["turn"].get<int>());
    };
    EXPECT_EQ(splatOf(7), splatOf(7));
    EXPECT_EQ(splatOf(99), splatOf(99));

    std::set<std::string> pictures;
    // Both start outside the range of turns, so the first seed sets them both.
    int lowest = 360, highest = -1;
    // The seeds are fixed, so the same 150 draws are made on each run; they have to cover all
    // three pictures.
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        auto [picture, turn] = splatOf(seed);
        pictures.insert(picture);
        lowest = std::min(lowest, turn);
        highest = std::max(highest, turn);
    }
    EXPECT_EQ(pictures, (std::set<std::string>{"Images/splats/splat_1", "Images/splats/splat_2",
                                               "Images/splats/splat_3"}));
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 358);
}

// The splat draws its turn in [0, 359) and then a number from 1 to 3, whose picture it shows.
TEST_F(StackedBlock, TheSplatShowsThePictureOfTheNumberDrawnAndNeverTurns359) {
    auto splatOf = [this](std::uint64_t seed) {
        Uninstall();
        Install(true, seed);
        platform::GameObject& block = Stacked(1);
        auto& disk = Disk();
        Frames(1);
        Handler(block).OnTriggerBegin(disk);
        const Json event = Events("block_destroyed").at(0);
        return std::make_pair(event["splat"].get<std::string>(), event["turn"].get<int>());
    };
    // For each number, a seed that draws it; and a seed whose first draw of [0, 360) would be 359.
    std::map<int, std::uint64_t> seedOfNumber;
    // 0 stands for "not found", which is free to use because the search starts at seed 1.
    std::uint64_t seedOf359 = 0;
    for (std::uint64_t seed = 1; seed < 100000 && (seedOfNumber.size() < 3 || !seedOf359); ++seed) {
        // Repeats the splat's draws in their order, the turn first and then the number. Swapping
        // them would pair the seeds with the wrong pictures. It also relies on nothing else
        // drawing between Install() and the hit.
        platform::Random::Seed(seed);
        (void)platform::Random::Range(0, 359);
        // The upper bound is exclusive, so this gives 1, 2 or 3. emplace keeps the first seed
        // found for a number and ignores later ones.
        seedOfNumber.emplace(platform::Random::Range(1, 4), seed);
        platform::Random::Seed(seed);
        if (!seedOf359 && platform::Random::Range(0, 360) == 359) seedOf359 = seed;
    }
    ASSERT_EQ(seedOfNumber.size(), 3u);
    ASSERT_NE(seedOf359, 0u);
    for (const auto& [number, seed] : seedOfNumber)
        EXPECT_EQ(splatOf(seed).first, "Images/splats/splat_" + std::to_string(number)) << "seed " << seed;
    // With this seed a turn drawn from [0, 360) would come out as 359, so the check fails if the
    // splat's range is widened by one.
    EXPECT_LE(splatOf(seedOf359).second, 358);
}

TEST_F(StackedBlock, NoVibrationWhenSwitchedOffOrWithoutAMotor) {
    for (bool motor : {true, false}) {
        SCOPED_TRACE(motor ? "switched off" : "no motor");
        Uninstall();
        Install(motor);
        // Has to follow Install(), which resets the preferences. Without a motor the preference is
        // left alone, so each pass tests one cause by itself.
        if (motor) EncryptedPrefs::SaveBool("KEY_ISVIBRATION", false);
        platform::GameObject& block = Stacked(2);
        auto& disk = Disk();
        Frames(1);
        // With vibration available, these two hits on two cubes would ask for 25 and then 50.
        Handler(block).OnTriggerBegin(disk);
        Handler(block).OnTriggerBegin(disk);
        Frames(30);
        EXPECT_EQ(Model(block).BlockHp(), 0);
        EXPECT_TRUE(Vibrations().empty());
        EXPECT_TRUE(Events("vibrate").empty());
    }
}

// Content missing from a block skips only the step that needs it.
TEST_F(StackedBlock, MissingPartsSkipOnlyTheirOwnStep) {
    platform::GameObject& block = Stacked(3);
    auto& handler = Handler(block);
    // These three references are cleared before the block starts, so start-up has to cope with the
    // gaps as well as the hits.
    handler.subPs.Reset();
    handler.splat.Reset();
    Model(block).StackingBlocks.Reset();
    auto& disk = Disk();
    Frames(1);
    ASSERT_EQ(Model(block).BlockHp(), 3);
    // Kept aside because Cube(2) can no longer find the object once the reference is cleared.
    platform::GameObject* second = handler.Cube(2);
    // Cleared only after the first frame: before it, the count would have stopped at 1 instead of
    // 3.
    handler.block_2.Reset();  // the second hit finds no cube to take off
    for (int i = 0; i < 3; ++i) handler.OnTriggerBegin(disk);
    Frames(2);
    EXPECT_EQ(Model(block).BlockHp(), 0);
    EXPECT_FALSE(handler.Cube(1)->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    // The second hit still counts and vibrates although it had no cube to switch off.
    EXPECT_EQ(handler.damaged_count, 2);
    EXPECT_EQ(Vibrations(), (std::vector<std::int64_t>{25, 25, 50}));
    EXPECT_EQ(ColliderKind(block), "none");
    EXPECT_FALSE(block.FindChild("Splat")->ActiveSelf());
}

// A disk carried through the block by the physics world, not by hand.
TEST_F(StackedBlock, ADiskMovingThroughTheTriggerHitsOnce) {
    platform::GameObject& block = Stacked(4);
    block.transform().SetPosition({2.5f, 0, 10});
    platform::GameObject& disk = engine->CreateObject("Disk");
    disk.SetTag("Disk");
    disk.transform().SetPosition({2.5f, 1, 6});
    auto& body = disk.AddComponent<platform::RigidBody>();
    // Kinematic, so the loop below alone moves the disk.
    body.SetIsKinematic(true);
    disk.AddComponent<platform::BoxCollider>().SetIsTrigger(true);
    // 90 steps of 0.15 carry the disk from z 6 to 19.5, right through the block at z 10. Its
    // centre passes the block after about 27 frames, which leaves over 60 for the 27-frame bounce
    // to end.
    for (int frame = 0; frame < 90; ++frame) {
        disk.transform().SetPosition(disk.transform().Position() + platform::Vec3(0, 0, 0.15f));
        Frames(1);
    }
    EXPECT_EQ(Events("block_hit").size(), 1u);
    EXPECT_EQ(Model(block).BlockHp(), 3);
    EXPECT_NEAR(StackY(block), -1.0f, 1e-4);
}

TEST_F(StackedBlock, TheStateDumpDescribesEveryBlock) {
    // Adds the game's sections to the state dump, among them the "blocks" read below.
    RegisterGameStateSections();
    platform::GameObject& stacked = Stacked(3);
    stacked.SetName("Left");
    platform::GameObject& bridge = Place("Prefabs/Blocks/BridgeBlock");
    bridge.SetName("Pane");
    auto& disk = Disk();
    Frames(1);
    Handler(stacked).OnTriggerBegin(disk);
    Bridge(bridge).OnTriggerBegin(disk);
    Frames(40);
    const Json blocks = platform::StateDump::Collect()["blocks"];
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (Json{{"object", "Left"},
                               {"kind", "stacked"},
                               {"hp", 2},
                               {"collider", "trigger"},
                               {"stack_y", -1.0f},
                               {"cubes_active", 2},
                               {"splat_active", false}}));
    // Opening a bridge takes no hit points, so hp stays 1 while the collider is gone. It has no
    // stack and no splat, and the dump gives null for those.
    EXPECT_EQ(blocks[1], (Json{{"object", "Pane"},
                               {"kind", "bridge"},
                               {"hp", 1},
                               {"collider", "none"},
                               {"stack_y", nullptr},
                               {"cubes_active", 0},
                               {"splat_active", nullptr}}));
}

}  // namespace
