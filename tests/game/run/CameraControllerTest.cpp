/*
 * Checks what the camera controller does when it is created and on its first frame: its window and
 * offset around the reference object, the frame rate, the starting checkpoint, the text table and
 * the logging switch. Most tests build a RunWorld, change something before the first frame, run
 * that frame and read the results. The checkpoint, the localized texts and the log settings are
 * shared by the whole process, so tests first give them a telling value or restore them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Controller/CameraController.h"
#include "Localize.h"
#include "game/run/RunWorld.h"
#include "game/run/TempAssets.h"
#include "platform/scene/Camera.h"
#include "platform/core/Log.h"

namespace {

using Kelvra::Controller::CameraController;

CameraController& Controller(runtest::RunWorld& world) {
    return *world.engine->FindObjectOfType<CameraController>();
}

TEST(CameraController, StartsWithItsWindowAroundTheReferenceAndSixtyFramesASecond) {
    runtest::RunWorld world;
    CameraController& controller = Controller(world);
    EXPECT_FLOAT_EQ(controller.MaxPosition(), 4) << "before start-up";
    EXPECT_FLOAT_EQ(controller.MinPosition(), -4);
    // Set away from 60 so that the check below shows start-up changing it.
    world.engine->SetTargetFrameRate(30);
    // Moved before the first frame, because start-up reads the position then: the window becomes
    // 2.5 + 4 = 6.5 and 2.5 - 4 = -1.5.
    controller.ball->transform().SetPosition({1, 1, 2.5f});
    world.Frames(1);
    EXPECT_FLOAT_EQ(controller.MaxPosition(), 6.5f);
    EXPECT_FLOAT_EQ(controller.MinPosition(), -1.5f);
    EXPECT_FLOAT_EQ(controller.ScrollPositionZ(), 4);
    EXPECT_EQ(controller.defaultBallPosition, platform::Vec3(1, 1, 2.5f));
    EXPECT_EQ(controller.offset, controller.transform().Position() - platform::Vec3(1, 1, 2.5f));
    EXPECT_EQ(controller.MainCamera(), controller.GetComponent<platform::Camera>());
    EXPECT_EQ(world.engine->TargetFrameRate(), 60);
    EXPECT_EQ(CameraController::ProgressPer(), 0);
    EXPECT_GE(world.Index("camera_started", {{"targetFrameRate", 60}}), 0);
    // The real scene: the reference is the runner at z 0, and the run's rig is this object.
    runtest::RunWorld real;
    real.Frames(1);
    EXPECT_FLOAT_EQ(Controller(real).MaxPosition(), 4);
    EXPECT_FLOAT_EQ(Controller(real).MinPosition(), -4);
    EXPECT_EQ(real.ObjectAt("Main Camera").GetComponent<CameraController>(), &Controller(real));
    EXPECT_EQ(real.ObjectAt("Main Camera").Parent(), real.engine->Find("Runner"));
}

TEST(CameraController, TheStartingCheckpointComesFromTheStoreWithOneAsDefault) {
    struct Case {
        std::vector<std::string> prefs;
        int checkpoint;
    };
    // A value that is not a number, or is empty, counts as no value and gives 1, not 0.
    for (const Case& c : {Case{{}, 1}, Case{{"GOAL_CHECKPOINT=3"}, 3}, Case{{"GOAL_CHECKPOINT=three"}, 1},
                          Case{{"GOAL_CHECKPOINT="}, 1}}) {
        SCOPED_TRACE(c.prefs.empty() ? "empty store" : c.prefs[0]);
        // The field is static and keeps its value from one world to the next; 99 matches no
        // expected result, so a start-up that fails to write it shows.
        CameraController::nextCheckpoint = 99;
        runtest::RunWorld world(c.prefs);
        ASSERT_EQ(world.prefError, "");
        world.Frames(1);
        EXPECT_EQ(CameraController::nextCheckpoint, c.checkpoint);
        EXPECT_GE(world.Index("camera_started", {{"nextCheckpoint", c.checkpoint}}), 0);
    }
}

TEST(CameraController, WithoutAReferenceTheFrameRateAndCheckpointAreStillSet) {
    runtest::RunWorld world({"GOAL_CHECKPOINT=2"});
    CameraController& controller = Controller(world);
    // Emptied before the first frame, so start-up finds no reference. The window and offset then
    // keep their initial values, while the other settings are still made.
    controller.ball.Reset();
    world.engine->SetTargetFrameRate(30);
    platform::Log::CaptureForTests(true);
    // Drops lines logged while the world was built, so the single line counted below comes from
    // the first frame.
    platform::Log::ClearCaptured();
    world.Frames(1);
    EXPECT_EQ(world.engine->TargetFrameRate(), 60);
    EXPECT_EQ(CameraController::nextCheckpoint, 2);
    EXPECT_FLOAT_EQ(controller.MaxPosition(), 4);
    EXPECT_FLOAT_EQ(controller.MinPosition(), -4);
    EXPECT_EQ(controller.offset, platform::Vec3(0));
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
    platform::Log::CaptureForTests(false);
}

TEST(CameraController, CreationReadsTheTextsOfANewAssetFolderAndSwitchesLoggingOffWhereNothingKeepsItOn) {
    const std::string language = Localize::Instance().Language();  // loaded once from the real table
    {
        runtest::TempAssets assets;
        assets.Write("Stub", "{}");
        // The stream is a temporary and closes at the end of this statement, so the table is
        // complete on disk before the controller reads it.
        std::ofstream(assets.Root() / "Localize.tsv") << "Key\ten\nFRESH_KEY\tFresh\n";
        platform::Log::SetEnabled(true);
        // While logging is kept on, a request to switch it off has no visible effect, so the hold
        // is lifted for the controller's creation.
        platform::Log::KeepOn(false);
        platform::Engine engine;
        platform::GameObject& object = engine.CreateObject("Main Camera");
        // Adding the component is enough; no frame is run in this test, so all of this happens on
        // creation.
        object.AddComponent<CameraController>();
        // Both states are copied before the hold is set again, because Enabled turns true with it
        // even though the controller asked for off.
        const bool enabled = platform::Log::Enabled();
        const bool requested = platform::Log::Requested();
        platform::Log::KeepOn(true);
        EXPECT_TRUE(Localize::Instance().HasKey("FRESH_KEY")) << "the table is read again";
        EXPECT_FALSE(requested);
        EXPECT_FALSE(enabled) << "a release game writes no log lines";
        EXPECT_TRUE(platform::Log::Enabled()) << "the test program keeps them on";

        // The next load of the scene, same folder and language: the table read before stands.
        std::ofstream(assets.Root() / "Localize.tsv") << "Key\ten\nLATER_KEY\tLater\n";
        engine.CreateObject("Main Camera 2").AddComponent<CameraController>();
        EXPECT_TRUE(Localize::Instance().HasKey("FRESH_KEY"));
        EXPECT_FALSE(Localize::Instance().HasKey("LATER_KEY")) << "read once, not at every scene load";

        // Another language reads it again.
        Localize::Instance().SetLanguage(Localize::Instance().Language() == "en" ? "ja" : "en");
        // The file has not changed since the previous creation, so only the new language can
        // explain the later key turning up.
        engine.CreateObject("Main Camera 3").AddComponent<CameraController>();
        EXPECT_TRUE(Localize::Instance().HasKey("LATER_KEY")) << "a change of language reads the table again";
        Localize::Instance().SetLanguage(language);
    }
    // The texts outlive this test. They are loaded again once the temporary folder's scope has
    // ended, so later tests do not find its keys.
    Localize::Instance().LoadDictionary();
    platform::Log::SetEnabled(true);
}

}  // namespace
