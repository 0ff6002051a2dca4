/*
 * Drives the rival through its pushes, wind and rain zones, fans, goal, umbrella cycle, floors and
 * poles, and checks forces, flags, animator states and logged events. Two styles are used. Force
 * and flag cases hang the rival high in empty space and call its handlers directly, reading the
 * force before a physics step can use it up. Course cases build floors, zones and poles from boxes
 * and let frames run, so contacts come from the physics. A rival starts on the first frame with
 * IS_PLAYING set, and that frame also opens the umbrella and starts its four-second cycle, from
 * which the frame counts below are reckoned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/rival/RivalWorld.h"

namespace rivaltest {
namespace {

// Added to the push only while the umbrella is open. On the rival's mass of 5 it is an upward
// acceleration of 8.
constexpr Vec3 kLift{0, 40, 0};

TEST(EnemyController, ThePushHoldsTheForwardSpeedNearTen) {
    struct Case {
        float vz;
        bool open;
        Vec3 force;
    };
    // Ten itself still counts as slow: 10.0 gets the forward 9 and 10.01 gets the braking -5. The
    // umbrella changes only the lift, not this choice.
    const Case cases[] = {
        {0.0f, true, Vec3(0, 0, 9) + kLift},
        {10.0f, true, Vec3(0, 0, 9) + kLift},
        {10.01f, true, Vec3(0, 0, -5) + kLift},
        {25.0f, true, Vec3(0, 0, -5) + kLift},
        {10.0f, false, {0, 0, 9}},
        {10.01f, false, {0, 0, -5}},
    };
    RivalWorld world;
    // At y 50 with no floor the rival touches nothing, so no contact can change its state or its
    // forces.
    EnemyController& rival = world.Rival({0, 50, 0});
    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vz " << c.vz << (c.open ? " open" : " closed"));
        rival.isOpenUmbrella = c.open;
        world.Body().SetVelocity({0, 0, c.vz});
        (void)world.TakeForce();
        // Called directly, not through Frames, so no physics step runs before the force is read.
        // The force gathered earlier was dropped just above, which leaves what this one call adds.
        rival.OnFrame();
        EXPECT_EQ(world.TakeForce(), c.force);
    }
}

// Takes one rival through Waiting, Racing and Stopped. The direct OnFrame before the run must
// neither push nor set startGame; the first frame with IS_PLAYING set does the latter.
TEST(EnemyController, NoForcesBeforeTheRunOrAfterItsEnd) {
    RivalWorld world;
    EnemyController& rival = world.Rival({0, 50, 0});
    world.Frames(2);
    (void)world.TakeForce();
    rival.OnFrame();
    EXPECT_EQ(world.TakeForce(), Vec3(0));
    EXPECT_FALSE(rival.startGame);
    EXPECT_STREQ(rival.LifecycleState(), "Waiting");

    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    EXPECT_TRUE(rival.startGame);
    EXPECT_EQ(world.BodyState(), "Run");
    EXPECT_STREQ(rival.LifecycleState(), "Racing");

    // The end of a run is both flags together: playing off and game over on. With only playing off
    // the rival would look as it does before a run.
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GAMEOVER = true;
    (void)world.TakeForce();
    rival.OnFrame();
    EXPECT_EQ(world.TakeForce(), Vec3(0));
    EXPECT_STREQ(rival.LifecycleState(), "Stopped");
}

// The zones that push while the rival is inside them, every physics step.
TEST(EnemyController, WindPushesOnlyTheOpenUmbrellaAndRainOnlyTheClosedOne) {
    struct Case {
        const char* tag;
        bool open;
        float vz;
        Vec3 force;
    };
    // Each zone has a speed limit, and the limit itself still gets the push. FanAgainst pushes
    // down to -8, FanToward up to 20, RainArea down to 2. So at -8.0 the umbrella still gets -12,
    // and at -8.01 nothing.
    const Case cases[] = {
        {"FanAgainst", true, 10.0f, {0, 0, -12}}, {"FanAgainst", true, -8.0f, {0, 0, -12}},
        {"FanAgainst", true, -8.01f, {0, 0, 0}},  {"FanAgainst", false, 10.0f, {0, 0, 0}},
        {"FanToward", true, 10.0f, {0, 0, 12}},   {"FanToward", true, 20.0f, {0, 0, 12}},
        {"FanToward", true, 20.01f, {0, 0, 0}},   {"FanToward", false, 10.0f, {0, 0, 0}},
        {"RainArea", false, 10.0f, {0, 0, -20}},  {"RainArea", false, 2.0f, {0, 0, -20}},
        {"RainArea", false, 1.99f, {0, 0, 0}},    {"RainArea", true, 10.0f, {0, 0, 0}},
        {"Untagged", true, 10.0f, {0, 0, 0}},
    };
    RivalWorld world;
    EnemyController& rival = world.Rival({0, 50, 0});
    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.open ? " open" : " closed") << " vz " << c.vz);
        // The zone lies at y -100 and the rival near 50, so they never meet in the physics and the
        // call below is the only contact. Zones left over from earlier cases stay out of reach for
        // the same reason.
        platform::BoxCollider& zone = world.Static(c.tag, {0, -100, 0}, Vec3(1), true);
        rival.isOpenUmbrella = c.open;
        world.Body().SetVelocity({0, 0, c.vz});
        (void)world.TakeForce();
        rival.OnTriggerContinue(zone);
        EXPECT_EQ(world.TakeForce(), c.force);
    }
    // Closed at speed 10 is the case that gets -20 from the rain during the run, so a zero here
    // can come only from the flags.
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GAMEOVER = true;
    rival.isOpenUmbrella = false;
    world.Body().SetVelocity({0, 0, 10});
    (void)world.TakeForce();
    rival.OnTriggerContinue(world.Static("RainArea", {0, -100, 0}, Vec3(1), true));
    EXPECT_EQ(world.TakeForce(), Vec3(0)) << "nothing reacts once the run is over";
}

// Notes when something enters its trigger.
class EntryWatch : public platform::Component {
public:
    // Nothing clears the flag, so the flight loop can read it after the frame and not miss a short
    // contact.
    void OnTriggerBegin(platform::Collider&) override { entered = true; }
    bool entered = false;
};

// The rival flies into a fan zone; the zone acts only as the contact begins.
TEST(EnemyController, AFanActsOnceAsItIsEnteredAndOnlyOnAnOpenUmbrella) {
    struct Case {
        const char* tag;
        bool openOnEntry;
        float jump;  // the change of the vertical speed in the step after the contact began
    };
    // The jump is the impulse over the mass of 5: 8 / 5 is 1.6 upwards, and -12 / 5 is -2.4. A
    // closed umbrella gets neither.
    const Case cases[] = {
        {"Fan", true, 8.0f / 5},
        {"FanDown", true, -12.0f / 5},
        {"Fan", false, 0},
        {"FanDown", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.openOnEntry ? " open" : " closed"));
        RivalWorld world;
        // The zone runs from z 3 to 9 and from y 0 to 4, so the rival starts outside it and flies
        // in at mid-height. The watch sits on the zone's own object and therefore sees the same
        // contact as the rival.
        auto& watch = world.Static(c.tag, {0, 2, 6}, {3, 4, 6}, true).gameObject().AddComponent<EntryWatch>();
        EnemyController& rival = world.Rival({0, 2, 0});
        // Without gravity the vertical speed changes only through the fan and the umbrella's lift.
        world.Body().SetUseGravity(false);
        AppUtil::IS_PLAYING = true;
        world.Frames(1);
        rival.StopSequence("FirstOpenUmbrella");  // the umbrella is set by hand here
        rival.isOpenUmbrella = c.openOnEntry;
        world.Body().SetVelocity({0, 0, 10});
        // Sixty frames at speed 10 cover about ten units and the zone begins at 3, so the limit
        // matters only if the contact never comes.
        for (int frame = 0; frame < 60 && !watch.entered; ++frame) world.Frames(1);
        ASSERT_TRUE(watch.entered);
        // Opening inside the zone gives nothing: the zone counts only when it is entered.
        const float before = world.Body().Velocity().y;
        rival.isOpenUmbrella = true;
        world.Frames(2);  // one step, whatever the frame's share of steps
        // One step of 0.02 seconds adds 8 * 0.02 = 0.16 of lift. The tolerance below allows two
        // such steps, about 0.32, which is still far too little to hide a jump of 1.6 or -2.4.
        const float lift = 40.0f / 5 * 0.02f;
        EXPECT_NEAR(world.Body().Velocity().y - before, c.jump, 2 * lift + 1e-3f);
        // In 20 frames the rival covers roughly 3.3 of the zone's 6 units, so it is still inside
        // with an open umbrella. The count must stay at one even so.
        world.Frames(20);
        EXPECT_EQ(world.Count("rival_impulse", {{"tag", c.tag}}), c.openOnEntry ? 1 : 0);
    }
}

TEST(EnemyController, TheGoalClearsTheOutcomeOnlyWhileTheRunGoesOn) {
    struct Case {
        const char* name;
        bool playing;
        bool gameOver;
        bool wonBefore;
        bool wonAfter;
    };
    // Only the first row changes the outcome, from won to not won. The other rows have playing
    // off, and there the goal must leave the flag as it was, whichever value it had.
    const Case cases[] = {
        {"during the run", true, false, true, false},
        {"after the goal block", false, true, true, true},
        {"after the end wall", false, true, false, false},
        {"before the run", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RivalWorld world;
        EnemyController& rival = world.Rival({0, 50, 0});
        world.Frames(1);
        // The flags are set after the frame, so no controller gets a frame to act on them and the
        // handler sees exactly these values.
        AppUtil::IS_PLAYING = c.playing;
        AppUtil::IS_GAMEOVER = c.gameOver;
        AppUtil::IS_PLAYER_WON = c.wonBefore;
        rival.OnTriggerBegin(world.Static("Goal", {0, -100, 0}, Vec3(1), true));
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_PLAYER_WON), c.wonAfter);
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_PLAYING), c.playing);
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_GAMEOVER), c.gameOver);
    }
}

TEST(EnemyController, TheUmbrellaOpensAndClosesEveryFourSecondsAlsoAfterTheRun) {
    RivalWorld world;
    EnemyController& rival = world.Rival({0, 50, 0});
    // There is no floor, and the test lasts over 16 seconds; without this the rival would fall all
    // that time.
    world.Body().SetUseGravity(false);
    const Vec3 sceneSize = world.Box().Size();
    world.Frames(30);
    EXPECT_EQ(world.Count("umbrella"), 0) << "no cycle before the run";
    EXPECT_EQ(world.Box().Size(), sceneSize);

    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    // Read after the first running frame, the one that logs the first opening, so that event must
    // carry this very number.
    const std::uint64_t start = world.engine.FrameCount();
    EXPECT_TRUE(rival.isOpenUmbrella);
    EXPECT_EQ(world.Box().Size(), EnemyController::OPEN_COLLIDER_SIZE);
    EXPECT_EQ(world.UmbrellaState(), "Open");

    struct Phase {
        bool open;
        const char* state;
        Vec3 size;
    };
    const Phase phases[] = {{false, "Closed", EnemyController::CLOSED_COLLIDER_SIZE},
                            {true, "Open", EnemyController::OPEN_COLLIDER_SIZE},
                            {false, "Closed", EnemyController::CLOSED_COLLIDER_SIZE},
                            {true, "Open", EnemyController::OPEN_COLLIDER_SIZE}};
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        SCOPED_TRACE(i);
        // Four seconds are 240 frames, taken as 239 and 1. A change that comes one frame early
        // fails the first check, and one that comes a frame late fails the second.
        world.Frames(239);
        EXPECT_EQ(rival.isOpenUmbrella, !phases[i].open) << "one frame before the change";
        world.Frames(1);
        EXPECT_EQ(rival.isOpenUmbrella, phases[i].open);
        EXPECT_EQ(world.UmbrellaState(), phases[i].state);
        EXPECT_EQ(world.Box().Size(), phases[i].size);
        if (i == 1) {  // the run ends; the cycle does not
            AppUtil::IS_PLAYING = false;
            AppUtil::IS_GAMEOVER = true;
        }
    }
    const auto frames = world.FramesOf("umbrella");
    ASSERT_EQ(frames.size(), 5u);
    // The opening and the four phases give five events, at start, +240, +480, +720 and +960. The
    // last two fall after the run's end and must keep the same beat.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], start + 240 * i);
    EXPECT_EQ(world.FramesOf("umbrella", {{"open", true}}).size(), 3u);
    // The first opening is the scene's open pose: only the two later ones are triggered.
    EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "OpenUmbrella"}}), 2);
    EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "CloseUmbrella"}}), 2);
}

TEST(EnemyController, AMissingAnimatorSkipsOnlyItsOwnTriggers) {
    struct Case {
        const char* missing;
        bool body;
    };
    for (const Case& c : {Case{"body animator", true}, Case{"umbrella animator", false}}) {
        SCOPED_TRACE(c.missing);
        RivalWorld world;
        EnemyController& rival = world.Rival({0, 50, 0});
        // Both pointers are fetched before one reference is emptied, so the animator cut off from
        // the controller can still be asked for its state.
        platform::Animator* body = rival.PlayerAnimator.Get();
        platform::Animator* umbrella = rival.PlayerUmbrellaAnimator.Get();
        (c.body ? rival.PlayerAnimator : rival.PlayerUmbrellaAnimator).Reset();
        AppUtil::IS_PLAYING = true;
        // One frame to start and open, then 240 to the first closing: the umbrella has just closed
        // when the checks run.
        world.Frames(241);
        EXPECT_TRUE(rival.startGame);
        EXPECT_FALSE(rival.isOpenUmbrella) << "the cycle runs on";
        EXPECT_EQ(world.Box().Size(), EnemyController::CLOSED_COLLIDER_SIZE);
        // An animator the controller cannot reach keeps its scene pose, Idle for the body and Open
        // for the umbrella, while the other one moves on.
        EXPECT_EQ(body->CurrentState(), c.body ? "Idle" : "Run");
        EXPECT_EQ(umbrella->CurrentState(), c.body ? "Closed" : "Open");
        EXPECT_GT(world.Body().Velocity().z, 0.0f) << "the forces do not need an animator";
        EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "StartRunning"}}), c.body ? 0 : 1);
        EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "CloseUmbrella"}, {"state", "Closed"}}),
                  c.body ? 1 : 0);
    }
}

// Before the run the rival waits: landing on a floor, passing a fan and running into a pole change
// nothing; the same course in the run lands, lifts and stops it.
TEST(EnemyController, OutsideTheRunFloorsFansAndPolesMoveNothing) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "in the run" : "before the run");
        RivalWorld world;
        world.Floor(-5, 30);
        world.Static("Fan", {0, 2, 6}, {3, 4, 6}, true);
        world.Static("Pole", {0, 1.5f, 12}, {0.2f, 3, 0.2f}, false);
        EnemyController& rival = world.Rival({0, 1.5f, 0});  // it drops onto the floor
        AppUtil::IS_PLAYING = playing;
        world.Frames(1);
        // Open on purpose: a closed umbrella ignores the fan anyway, and then the case before the
        // run would prove nothing.
        rival.isOpenUmbrella = true;
        for (int frame = 0; frame < 120; ++frame) {
            // A waiting rival gets no push, so its forward speed is held by hand. The vertical
            // speed is kept as it is, so falling and the fan's lift still show. From z 11 on the
            // hold is dropped, just before the pole at 12.
            if (rival.transform().Position().z < 11)
                world.Body().SetVelocity({0, world.Body().Velocity().y, 10});
            world.Frames(1);
        }
        // The fan zone ends at z 9, so anything beyond that has gone right through it.
        ASSERT_GT(rival.transform().Position().z, 9.0f) << "the rival passed the fan and reached the pole";
        const int landings = world.Count("animator_trigger", {{"trigger", "StartRunning"}});
        EXPECT_EQ(world.Count("rival_impulse", {{"tag", "Fan"}}), playing ? 1 : 0);
        EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "StopRunning"}}) > 0, playing);
        // The checks below are for the rival that waited; the one in the run has already started
        // and stopped.
        if (playing) continue;
        EXPECT_EQ(landings, 0);
        EXPECT_EQ(world.Count("animator_trigger"), 0);
        EXPECT_EQ(world.BodyState(), "Idle");
        // The rival has been on the floor for a while by now, so no landing can start the run
        // animation, and it must still be triggered exactly once.
        AppUtil::IS_PLAYING = true;
        world.Frames(1);
        EXPECT_EQ(world.Count("animator_trigger", {{"trigger", "StartRunning"}}), 1)
            << "the run starts it once";
    }
}

// Floor pieces overlap at their seams: the next one is touched before the last one is left.
TEST(EnemyController, ASeamBetweenFloorPiecesIsNeitherATakeOffNorALanding) {
    RivalWorld world;
    // The first two pieces share z 10 to 10.2. The third is 26 long around 47, so it begins at 34,
    // after a gap of 4 from z 30, and its top lies at -2 + 0.5 = -1.5.
    world.Floor(-5, 10.2f);
    world.Floor(10, 30);
    world.Static("floor", {0, -2, 47}, {3, 1, 26},
                 false);  // a step down past a gap: a real take-off and landing
    EnemyController& rival = world.Rival();
    world.Frames(3);
    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    // With the opening sequence stopped nobody else closes the umbrella, so the flag and the box
    // size are set by hand to agree. Open, it would add lift to the flight over the gap.
    rival.isOpenUmbrella = false;
    rival.StopSequence("FirstOpenUmbrella");
    world.Box().SetSize(EnemyController::CLOSED_COLLIDER_SIZE);
    world.Body().SetVelocity({0, 0, 12});
    std::vector<std::string> states;
    // The frame limit ends the loop if the rival gets stuck; the list of states then lacks its
    // last entries and the comparison fails.
    while (rival.transform().Position().z < 45 && world.engine.FrameCount() < 600) {
        world.Frames(1);
        // Only changes are noted, so a long stretch in one state is a single entry.
        if (states.empty() || states.back() != world.BodyState()) states.push_back(world.BodyState());
        // Up to z 29, one unit short of the edge, every frame must be Run. This catches even a
        // single frame of Air at the seam.
        if (rival.transform().Position().z < 29) {
            ASSERT_EQ(world.BodyState(), "Run") << "at z " << rival.transform().Position().z;
        }
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Run", "Air", "Run"}));
}

// Two poles 1.5 apart: the open umbrella's 1.9 wide box is held until it closes, the closed one's 1 goes
// through.
TEST(EnemyController, PolesHoldTheOpenUmbrellaAndLetTheClosedOneThrough) {
    RivalWorld world;
    world.Floor(-5, 80);
    // Each pole is 0.2 wide, so the inner faces stand at 0.85 - 0.1 = 0.75 on either side of the
    // middle.
    world.Static("Pole", {-0.85f, 1.5f, 12}, {0.2f, 3, 0.2f}, false);
    world.Static("Pole", {0.85f, 1.5f, 12}, {0.2f, 3, 0.2f}, false);
    EnemyController& rival = world.Rival();
    world.Frames(3);
    AppUtil::IS_PLAYING = true;
    world.Frames(1);
    world.Body().SetVelocity({0, 0, 8});
    // Open for the first four seconds: it reaches the poles and waits there.
    bool stopped = false;
    // With the starting frame this makes 236, just short of the 240 after which the umbrella
    // closes.
    for (int frame = 0; frame < 235; ++frame) {
        world.Frames(1);
        // Remembered across frames, because the body need not still be in Stop when the loop ends.
        stopped = stopped || world.BodyState() == "Stop";
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(rival.isOpenUmbrella);
    // The poles' near face is at 12 - 0.1 = 11.9, and half the box's depth of 1 puts the rival's
    // centre at 11.4.
    EXPECT_NEAR(rival.transform().Position().z, 12 - 0.1f - 0.5f, 0.05f);
    // Closed, it slips between them and runs on.
    world.Frames(165);
    // By now 401 frames of the run have passed. The umbrella closed on frame 241 and would open
    // again on 481, so it is closed throughout the passage.
    EXPECT_FALSE(rival.isOpenUmbrella);
    EXPECT_GT(rival.transform().Position().z, 14.0f);
    EXPECT_EQ(world.BodyState(), "Run");
    // Unchanged x means it went straight through the middle and was not pushed aside by a pole.
    EXPECT_NEAR(rival.transform().Position().x, 0.0f, 1e-3f);
}

// Low friction lets the pushes move a body that rests its full weight on the floor.
TEST(EnemyController, TheClosedRivalStillSlidesForward) {
    RivalWorld world;
    world.Floor(-5, 200);
    EnemyController& rival = world.Rival();
    world.Frames(3);
    AppUtil::IS_PLAYING = true;
    world.Frames(241);  // open four seconds, then closed
    const float closedFrom = rival.transform().Position().z;
    const float speedThen = world.Body().Velocity().z;
    world.Frames(120);
    EXPECT_FALSE(rival.isOpenUmbrella);
    EXPECT_GT(world.Body().Velocity().z, speedThen);
    // The 120 frames are two seconds, so going further than twice the earlier speed means it
    // really sped up on the way.
    EXPECT_GT(rival.transform().Position().z, closedFrom + 2 * speedThen);
    // The floor's top is at 0 and the box is 1 high, so a resting centre sits at 0.5.
    EXPECT_NEAR(rival.transform().Position().y, 0.5f, 0.05f)
        << "the lift never raises a mass of 5 off the floor";
}

}  // namespace
}  // namespace rivaltest
