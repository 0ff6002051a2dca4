/*
 * Plays the runner's controller through runs of the main scene and checks the flags, dialogs,
 * counters and log lines that come out. A test steps a RunWorld in frames of 1/60 s, sends touches
 * through its input, and hands contacts straight to the runner's OnTriggerBegin and
 * OnCollisionBegin. The scene needs its first frames before a tap, since a run starts from the
 * open top dialog. The AppUtil flags, the money counters and the preferences are process-wide:
 * while a second RunWorld lives they are that world's, and they return to the first when it goes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Controller/PlayerController.h"
#include "Manager/FloorManager.h"
#include "Util/Constants.h"
#include "game/run/RunWorld.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {

using Kelvra::Controller::PlayerController;
using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::MoneyManager;
using KEY = Kelvra::Util::Constants::KEY;
using platform::Json;

// GoogleTest builds the fixture anew for each test, so no run carries over. Runner, Body and Thing
// work on the fixture's own world, while TapGuard and SetTapGuard go through static preferences
// and reach whichever world currently owns the process state.
class PlayerControllerTest : public ::testing::Test {
protected:
    PlayerController& Runner() { return *world.Runner(); }
    platform::RigidBody& Body() {
        return Need(Runner().GetComponent<platform::RigidBody>(), "the runner's body");
    }
    // The default false makes a key that was never stored read as no guard.
    bool TapGuard() { return EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, false); }
    void SetTapGuard() { EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true); }

    // A tagged object far below the course, so only the contacts a test delivers by hand reach the runner.
    platform::BoxCollider& Thing(const std::string& tag, bool trigger) {
        // The object is created in the fixture's engine even when the runner under test belongs to
        // another world. That works because the contact is delivered by a direct call and no
        // physics step has to find it.
        platform::GameObject& object = world.engine->CreateObject(tag);
        object.SetTag(tag);
        object.transform().SetPosition({0, -1000, 0});
        auto& collider = object.AddComponent<platform::BoxCollider>();
        collider.SetIsTrigger(trigger);
        return collider;
    }
    // Fills in only the collider and its object; the other fields keep their defaults. The handles
    // point at the object made by Thing, which the world's engine owns, so the collision must be
    // used while that world lives.
    platform::Collision Contact(platform::BoxCollider& collider) {
        platform::Collision collision;
        collision.collider = platform::Handle<platform::Collider>(&collider);
        collision.gameObject = platform::Handle<platform::GameObject>(&collider.gameObject());
        return collision;
    }
    // Two frames let the scene start and open the top dialog; the tap then takes five more, four
    // with the finger down and one after the release. A failed ASSERT in here leaves only this
    // helper, so the calling test still goes on.
    void StartRun() {
        world.Frames(2);
        world.Tap();
        ASSERT_TRUE(AppUtil::IS_PLAYING);
    }

    runtest::RunWorld world;
};

TEST_F(PlayerControllerTest, TheSceneStartsReadyWithTheTopDialogAndTheFirstStage) {
    ASSERT_TRUE(world.loaded);
    // The world's constructor has already zeroed this counter. A value other than 0, set before
    // the first frame, makes the later check for 0 prove that starting the scene resets it.
    MoneyManager::blockDestroyMoney = 55;
    world.Frames(1);
    EXPECT_EQ(world.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_FALSE(AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(AppUtil::IS_GOALED);
    EXPECT_TRUE(AppUtil::IS_PLAYER_WON);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_NE(world.engine->Find("Stage_1(Clone)"), nullptr);
    EXPECT_EQ(Need(world.ObjectAt("LevelCanvas/LevelLabel").GetComponent<platform::Text>(), "the level label")
                  .GetText(),
              "LEVEL 1");
    EXPECT_EQ(world.Player().CurrentLeftOwnDiskCount(), 0);
    EXPECT_EQ(world.Player().CurrentRightOwnDiskCount(), 0);
    // The floor manager, which starts first, found floor base 1; the course generator then had it create
    // bases 2 and 3.
    EXPECT_EQ(world.engine->FindObjectOfType<Kelvra::Manager::FloorManager>()->baseLineNum, 3);
}

TEST_F(PlayerControllerTest, ATapStartsTheRunWhenTheFingerIsLiftedNotWhenItTouches) {
    world.Frames(2);
    world.input().PushDown({540, 960});
    // Ten frames with the finger held show that the press does not start the run, not even late.
    world.Frames(10);
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));

    world.input().PushUp({540, 960});
    world.Frames(1);
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_EQ(world.Dialogs().GetDialogCount(), 0);
    EXPECT_EQ(Runner().PlayerAnimator->CurrentState(), "Run");
    // Index gives the position of the first matching log line or -1, so 0 or more means the event
    // was logged.
    EXPECT_GE(world.Index("analytics", {{"name", "game_started"}}), 0);
    // Positions in the log give the order: the run is reported as started before the top dialog is
    // reported as hidden.
    EXPECT_LT(world.Index("run_started"), world.Index("dialog_hidden", {{"id", "TopDialog"}}));
}

TEST_F(PlayerControllerTest, ACancelledTouchNeverStartsTheRun) {
    world.Frames(2);
    world.input().PushDown({540, 960});
    world.Frames(3);
    world.input().PushCancel();
    // Half a second without a finger down leaves time for a late start to show up.
    world.Frames(30);
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::TopDialog));
}

// The guard swallows one event, not a whole tap. Stored before the press, it is used up by the
// press and the release still starts the run; set while the finger is down, it is used up by the
// release, which then starts nothing.
TEST_F(PlayerControllerTest, TheTapGuardIsConsumedByTheNextTouchEvent) {
    struct Case {
        const char* name;
        bool setBeforePress;  // stored earlier (also before a restart) or set while the finger is down
        bool runStarts;
    };
    for (const Case& c :
         {Case{"stored before the press", true, true}, Case{"set before the release", false, false}}) {
        SCOPED_TRACE(c.name);
        // A world for each case gives it its own flags and in-memory preferences, so a guard or a
        // started run from the first case cannot reach the second.
        runtest::RunWorld fresh;
        fresh.Frames(2);
        if (c.setBeforePress) EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
        fresh.input().PushDown({540, 960});
        fresh.Frames(3);
        if (!c.setBeforePress) EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
        fresh.input().PushUp({540, 960});
        fresh.Frames(1);
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_PLAYING), c.runStarts);
        // The default is true here, so a missing key would fail too: only a stored false counts as
        // consumed.
        EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, true));
        // After the first case the run is already going and this tap must not stop it; after the
        // second it is the tap that starts the run, since the guard is gone.
        fresh.Tap();
        EXPECT_TRUE(AppUtil::IS_PLAYING);
    }
}

TEST_F(PlayerControllerTest, AGuardStoredBeforeARestartIsConsumedByTheFirstTouch) {
    // The override is applied before the scene loads, so the guard is there from the start, as if
    // an earlier process had stored it. An empty prefError means the override was accepted.
    runtest::RunWorld restarted({"IS_BUTTON_TAP_TOP=true"});
    ASSERT_EQ(restarted.prefError, "");
    restarted.Frames(2);
    ASSERT_TRUE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, false));
    // Only a press is sent, so the guard can have been consumed by nothing but the touch going
    // down.
    restarted.input().PushDown({540, 960});
    restarted.Frames(1);
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, true));
    EXPECT_FALSE(AppUtil::IS_PLAYING);
}

TEST_F(PlayerControllerTest, TouchesAreIgnoredWhileAnotherDialogIsCurrent) {
    world.Frames(2);
    world.Dialogs().Show(DialogId::ResumeDialog);
    SetTapGuard();
    world.Tap();
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    world.Dialogs().Hide(DialogId::ResumeDialog);
    // The tap below could not show this by itself: a guard still stored would be used up by its
    // press, and its release would start the run all the same.
    EXPECT_FALSE(TapGuard()) << "the guard is consumed before the dialog is asked";
    world.Tap();
    EXPECT_TRUE(AppUtil::IS_PLAYING);
}

TEST_F(PlayerControllerTest, TheReleaseConsumesAGuardSetDuringThePressEvenUnderAnotherDialog) {
    world.Frames(2);
    world.Dialogs().Show(DialogId::ResumeDialog);
    world.input().PushDown({540, 960});
    world.Frames(3);
    // Set after the press has been handled, so the release is the first touch event that can meet
    // the guard.
    SetTapGuard();
    world.input().PushUp({540, 960});
    world.Frames(1);
    EXPECT_FALSE(TapGuard()) << "the guard is consumed before the dialog is asked";
    EXPECT_FALSE(AppUtil::IS_PLAYING);
}

TEST_F(PlayerControllerTest, ASecondWorldHasItsOwnManagersAndGivesTheProcessBackWhenItGoes) {
    world.Frames(2);
    Kelvra::Manager::DialogManager* firstDialogs = &world.Dialogs();
    {
        // Building this world sets the first one's flags, counters, device services and log ends
        // aside; the end of the block gives them back. The first world must not be stepped in
        // between, or it would run on the second world's state.
        runtest::RunWorld second;
        second.Frames(2);
        EXPECT_NE(&second.Dialogs(), firstDialogs);
        EXPECT_EQ(second.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
        EXPECT_FALSE(second.Player().IsBeingDestroyed());
        second.Tap();
        EXPECT_TRUE(AppUtil::IS_PLAYING);
        EXPECT_TRUE(second.Logged("run_started"));
    }
    EXPECT_EQ(&world.Dialogs(), firstDialogs);
    EXPECT_FALSE(AppUtil::IS_PLAYING) << "the first world's flags are its own";
    EXPECT_FALSE(world.Logged("run_started"));
    world.Tap();
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_TRUE(world.Logged("run_started"));
    EXPECT_EQ(world.Player().PlayCount(), 1) << "the first world's stored record";
}

// The limit is exclusive: at exactly 16.0 the runner is still pushed, at 16.01 no longer.
TEST_F(PlayerControllerTest, ThePushStopsAsSoonAsTheForwardSpeedExceedsSixteen) {
    struct Case {
        float speed;
        bool pushed;
    };
    StartRun();
    for (const Case& c :
         {Case{0.0f, true}, Case{15.99f, true}, Case{16.0f, true}, Case{16.01f, false}, Case{30.0f, false}}) {
        SCOPED_TRACE(c.speed);
        Body().SetVelocity({0, 0, c.speed});
        (void)Body().TakeMotion();
        // OnFrame is called directly, without an engine frame, so physics does not step and the
        // speed set above is the one the runner sees.
        Runner().OnFrame();
        // Taking the motion also empties it, which is why it is taken and dropped before OnFrame:
        // the force read here comes from that one call. A push is 100 along z.
        const platform::Vec3 force = Body().TakeMotion().force;
        EXPECT_EQ(force, c.pushed ? platform::Vec3(0, 0, 100) : platform::Vec3(0));
    }
}

TEST_F(PlayerControllerTest, NoPushBeforeTheRunOrAfterItsEnd) {
    world.Frames(2);
    (void)Body().TakeMotion();
    Runner().OnFrame();
    EXPECT_EQ(Body().TakeMotion().force, platform::Vec3(0));
    world.Tap();
    // Touching the end wall ends the run at once, so the OnFrame below already finds it over.
    Runner().OnTriggerBegin(Thing("EndWall", true));
    (void)Body().TakeMotion();
    Runner().OnFrame();
    EXPECT_EQ(Body().TakeMotion().force, platform::Vec3(0));
}

// A goal contact and an end wall contact arrive back to back, in either order. The first decides
// the result, and the second must change no flag, counter or log line.
TEST_F(PlayerControllerTest, OnlyTheFirstEndingCounts) {
    struct Case {
        const char* first;
        bool won;
    };
    for (const Case& c : {Case{"GoalBlock", true}, Case{"EndWall", false}}) {
        SCOPED_TRACE(c.first);
        runtest::RunWorld fresh;
        fresh.Frames(2);
        fresh.Tap();
        // The runner is looked up in the fresh world, because the fixture's Runner() would return
        // the one of the outer world, whose run never started.
        auto& runner = *fresh.engine->FindObjectOfType<PlayerController>();
        auto& goalBlock = Thing("GoalBlock", false);
        auto& endWall = Thing("EndWall", true);
        // Both counters are read after the run has started, so the differences checked below come
        // from the ending alone.
        const int levels = fresh.Player().LevelCount();
        const int plays = fresh.Player().PlayCount();
        if (c.won) {
            runner.OnCollisionBegin(Contact(goalBlock));
            runner.OnTriggerBegin(endWall);
        } else {
            runner.OnTriggerBegin(endWall);
            runner.OnCollisionBegin(Contact(goalBlock));
        }
        EXPECT_FALSE(AppUtil::IS_PLAYING);
        EXPECT_TRUE(AppUtil::IS_GAMEOVER);
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_GOALED), c.won);
        EXPECT_EQ(static_cast<bool>(AppUtil::IS_PLAYER_WON), c.won);
        // 200 frames are about 3.3 s, longer than either ending: the won one takes about 3 s and
        // the lost one is through within 95 frames.
        fresh.Frames(200);
        // The first run_ended line with the expected result must be the first run_ended line of
        // all. With none logged both sides would be -1, which the count of endings below rules
        // out.
        EXPECT_EQ(fresh.Index("run_ended", {{"won", c.won}}), fresh.Index("run_ended"));
        EXPECT_EQ(fresh.Player().PlayCount(), plays + 1);
        EXPECT_EQ(fresh.Player().LevelCount(), levels + (c.won ? 1 : 0));
        EXPECT_EQ(fresh.Dialogs().OpenDialogIds(), std::vector<DialogId>{DialogId::ResultDialog});
        int endings = 0;
        for (const Json& line : fresh.events) endings += line["event"] == "run_ended";
        EXPECT_EQ(endings, 1);
    }
}

TEST_F(PlayerControllerTest, TheGoalAreaAloneOnlyMovesTheCamera) {
    StartRun();
    // The tag Goal marks an area before the finish and is not GoalBlock: it moves the camera,
    // while the run goes on.
    Runner().OnTriggerBegin(Thing("Goal", true));
    // 2.5 s give the camera time to reach its final place and tilt.
    world.Frames(150);
    platform::Transform& rig = Runner().cameraController->transform();
    EXPECT_NEAR(rig.LocalPosition().y, 16, 1e-3);
    EXPECT_NEAR(rig.LocalPosition().z, -9, 1e-3);
    EXPECT_NEAR(rig.EulerAngles().x, 60, 1e-2);
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_FALSE(AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(world.Logged("run_ended"));
}

TEST_F(PlayerControllerTest, AWonRunRaisesBothCountersAndAddsTheRewardToTheEarnings) {
    StartRun();
    // Reward and earnings are set after StartRun because the start of the scene clears the
    // earnings. The sum checked below is 5 + 7 = 12.
    Runner().enemyReward = 7;
    MoneyManager::blockDestroyMoney = 5;
    const int levels = world.Player().LevelCount();
    const int plays = world.Player().PlayCount();
    Runner().OnCollisionBegin(Contact(Thing("GoalBlock", false)));
    EXPECT_EQ(Runner().PlayerAnimator->CurrentState(), "Cheer");
    EXPECT_EQ(Body().Velocity(), platform::Vec3(0));
    world.Frames(170);  // just under 3 s: still ending
    EXPECT_EQ(world.Player().PlayCount(), plays);
    // 170 + 20 frames make about 3.17 s, just past the end of the won ending, so the counters
    // change between the two checks.
    world.Frames(20);
    EXPECT_EQ(world.Player().PlayCount(), plays + 1);
    EXPECT_EQ(world.Player().LevelCount(), levels + 1);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 12);
    EXPECT_GE(world.Index("analytics", {{"name", "game_finished"}, {"score", 1}}), 0);

    platform::GameObject* result = world.Dialogs().GetDialog(DialogId::ResultDialog);
    ASSERT_NE(result, nullptr);
    auto* canvas = result->GetComponentInChildren<platform::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Mode(), platform::Canvas::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->WorldCamera().Get(), world.ObjectAt("Main Camera").GetComponent<platform::Camera>());
    EXPECT_FLOAT_EQ(canvas->PlaneDistance(), 0.02f);
    // The arms were raised and the body turned by the ending tweens.
    EXPECT_NEAR(Runner().RightArmGameObject->transform().LocalEulerAngles().z, 60, 1e-2);
    EXPECT_NEAR(Runner().PlayerGameObject->transform().EulerAngles().y, 155, 1e-2);
}

TEST_F(PlayerControllerTest, ALostRunRaisesOnlyThePlayCountAndLeavesTheCameraBehind) {
    StartRun();
    Runner().enemyReward = 7;
    const int levels = world.Player().LevelCount();
    const int plays = world.Player().PlayCount();
    Runner().OnTriggerBegin(Thing("EndWall", true));
    // The camera is detached in the contact call itself, before another frame runs, so it no
    // longer moves with the runner.
    EXPECT_EQ(world.ObjectAt("Main Camera").Parent(), nullptr);
    // About 1.6 s are enough here, against 3 s for a won run.
    world.Frames(95);
    EXPECT_EQ(world.Player().PlayCount(), plays + 1);
    EXPECT_EQ(world.Player().LevelCount(), levels);
    // The reward of 7 is not paid out for a lost run, so the earnings stay at 0.
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_GE(world.Index("analytics", {{"name", "game_finished"}, {"score", 0}}), 0);
    EXPECT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::ResultDialog));
}

TEST_F(PlayerControllerTest, OnceTheRunIsOverNoTouchReachesTheRunner) {
    StartRun();
    Runner().OnTriggerBegin(Thing("EndWall", true));
    // The guard serves as a probe: a press or release that reached the runner would consume it.
    // The first tap falls within the ending, the second comes when the result dialog is up.
    SetTapGuard();
    world.Tap();
    world.Frames(100);
    world.Tap();
    EXPECT_TRUE(TapGuard());
    EXPECT_FALSE(AppUtil::IS_PLAYING);
}

TEST_F(PlayerControllerTest, ContactsOutsideARunHaveNoEffect) {
    world.Frames(2);
    Runner().OnTriggerBegin(Thing("EndWall", true));
    Runner().OnCollisionBegin(Contact(Thing("GoalBlock", false)));
    Runner().OnTriggerBegin(Thing("Goal", true));
    // The wait is longer than both endings, so one begun by mistake would have been logged by now.
    world.Frames(200);
    EXPECT_FALSE(AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(world.Logged("run_ended"));
    EXPECT_EQ(Runner().PlayerAnimator->CurrentState(), "Idle");
}

TEST_F(PlayerControllerTest, FlagChangesAreLoggedOnlyWhenTheValueChanges) {
    StartRun();
    const std::size_t before = world.events.size();
    // The run is already playing, so this assignment changes nothing and must add no line.
    AppUtil::IS_PLAYING = true;
    EXPECT_EQ(world.events.size(), before);
    AppUtil::IS_GOALED = true;
    ASSERT_EQ(world.events.size(), before + 1);
    // The whole line is compared, so an extra field would fail as well. No frame runs after the
    // assignment, so the current frame count is the one that was logged.
    EXPECT_EQ(world.events.back(), (Json{{"frame", world.engine->FrameCount()},
                                         {"event", "flag"},
                                         {"name", "IS_GOALED"},
                                         {"value", true}}));
}

TEST_F(PlayerControllerTest, CollectingTheResultAndReloadingTheSceneStartsTheNextRunFromTheTopDialog) {
    // Kept to show that the same manager object outlives the reload and that the new scene's copy
    // is the one to go.
    auto* survivor = &world.Dialogs();
    StartRun();
    Runner().OnCollisionBegin(Contact(Thing("GoalBlock", false)));
    world.Frames(190);
    ASSERT_TRUE(world.Dialogs().isCurrentDialogId(DialogId::ResultDialog));

    // What a collect button does: close the result, then load the main scene again.
    world.Dialogs().Hide(DialogId::ResultDialog);
    world.engine->LoadScene("MainScene");
    world.Frames(1);  // the load happens at the end of this frame
    world.Frames(1);  // the new scene starts; its copy of the dialog manager goes at the end of the frame
    EXPECT_EQ(Kelvra::Manager::DialogManager::Instance(), survivor);
    EXPECT_EQ(world.engine->FindObjectsOfType<Kelvra::Manager::DialogManager>().size(), 1u);
    EXPECT_EQ(survivor->OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog})
        << "the top dialog shown by the new scene stays registered when the duplicate manager goes";
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_FALSE(AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(AppUtil::IS_GOALED);
    EXPECT_TRUE(AppUtil::IS_PLAYER_WON);
    // The won run raised the level from 1 to 2, so the reloaded scene picks the second stage.
    EXPECT_NE(world.engine->Find("Stage_2(Clone)"), nullptr);
    EXPECT_EQ(world.engine->Find("Stage_1(Clone)"), nullptr);
    EXPECT_EQ(Need(world.ObjectAt("LevelCanvas/LevelLabel").GetComponent<platform::Text>(), "the level label")
                  .GetText(),
              "LEVEL 2");

    world.Tap();
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_EQ(survivor->GetDialogCount(), 0);
}

class StageChoiceTest : public ::testing::TestWithParam<int> {};

TEST_P(StageChoiceTest, TheFirstThreeLevelsPlayTheirOwnStage) {
    const int level = GetParam();
    // The level has to be in the preferences before the scene loads, so each parameter builds its
    // own world. Level 2, for example, must log the path Stage/Stage_2 and place the object
    // Stage_2(Clone).
    runtest::RunWorld world({"LEVEL_COUNT=" + std::to_string(level)});
    ASSERT_EQ(world.prefError, "");
    world.Frames(1);
    EXPECT_EQ(world.Player().LevelCount(), level);
    EXPECT_GE(world.Index("stage", {{"path", "Stage/Stage_" + std::to_string(level)}}), 0);
    EXPECT_NE(world.engine->Find("Stage_" + std::to_string(level) + "(Clone)"), nullptr);
}
INSTANTIATE_TEST_SUITE_P(PlayerControllerLevels, StageChoiceTest, ::testing::Values(1, 2, 3));

TEST(PlayerControllerStageChoice, FromLevelFourTheStageIsASeededRandomChoice) {
    std::set<std::string> seen;
    // Twelve seeds are enough for each of the three stages to turn up at least once, as the set at
    // the end requires. The seeds are fixed, so the outcome does not vary between runs.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        std::string first;
        for (int repeat = 0; repeat < 2; ++repeat) {
            // The level follows from the seed as 4 + (seed % 3) * 40: seed 1 gives 44, seed 2
            // gives 84 and seed 3 gives 4. The random choice is thus tried at the first level it
            // applies to and far beyond it.
            runtest::RunWorld world({"LEVEL_COUNT=" + std::to_string(4 + static_cast<int>(seed) % 3 * 40)},
                                    seed);
            world.Frames(1);
            const int at = world.Index("stage");
            // Stops the test before -1 could be used as an index into the events.
            ASSERT_GE(at, 0);
            const std::string path = world.events[at]["path"];
            if (repeat == 0) first = path;
            EXPECT_EQ(path, first) << "the same seed plays the same stage";
            seen.insert(path);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Stage/Stage_1", "Stage/Stage_2", "Stage/Stage_3"}));
}

TEST(PlayerControllerStageChoice, AStageThatCannotBeLoadedFallsBackToTheFirstAndThenToNone) {
    runtest::RunWorld world;
    auto& runner = *world.engine->FindObjectOfType<PlayerController>();
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    world.Player().SetLevelCount(0);
    // Drops what was logged so far, so the stage line found below can only come from this call of
    // setStage.
    world.events.clear();
    runner.setStage();
    EXPECT_GE(world.Index("stage", {{"path", "Stage/Stage_1"}}), 0);
    EXPECT_TRUE(runner.currentStage.IsAlive());

    platform::Resources::SetRoot(std::filesystem::temp_directory_path() / "diskrider_no_assets_here");
    // The cache has to go along with the root, or a stage loaded earlier could still be served
    // from memory. The next RunWorld sets the root and clears the cache again.
    platform::Resources::ClearCache();
    runner.setStage();
    EXPECT_TRUE(runner.currentStage.IsEmpty());
    EXPECT_FALSE(platform::Log::Captured().empty());
    platform::Log::CaptureForTests(false);
    // With nothing to run on, the run ends at once through the lost ending (its result dialog is
    // shown by the executable's test, whose assets hold the dialogs), rather than leaving the runner
    // to fall for ever.
    world.Frames(100);
    EXPECT_GE(world.Index("run_ended", {{"won", false}}), 0);
    EXPECT_FALSE(AppUtil::IS_PLAYING);
}

}  // namespace
