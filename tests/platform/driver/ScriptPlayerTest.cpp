#include <gtest/gtest.h>

#include "diskrider/ScriptPlayer.h"
#include "platform/core/Diagnostics.h"
#include "platform/ui/UiTestScene.h"

namespace {

using platform::Vec2;

// A pause hook that records what it was told.
struct PauseListener : platform::Component {
    std::vector<bool> heard;
    void OnPause(bool paused) override { heard.push_back(paused); }
};

// A canvas with one button whose name holds two spaces, and a script player driving it frame by frame.
struct ScriptedScene : platform::test::UiScene {
    ScriptPlayer player{engine};
    std::vector<std::string> timeline;  // "<frame> <what the button heard>"

    ScriptedScene() {
        platform::GameObject& canvas = AddCanvas("Canvas");
        AddButton(canvas, "Play  Button", {440, 860}, {200, 200});
    }

    // Plays the script for that many frames; the error of the first bad frame, empty when none.
    std::string Play(const std::string& script, int frames, Vec2 scale = {1, 1}) {
        if (std::string problem = player.LoadText(script); !problem.empty()) return problem;
        for (int frame = 1; frame <= frames; ++frame) {
            if (std::string problem = player.BeforeFrame(frame, scale); !problem.empty()) return problem;
            const std::size_t before = heard.size();
            Frame();
            for (std::size_t i = before; i < heard.size(); ++i)
                timeline.push_back(std::to_string(frame) + " " + heard[i]);
        }
        return {};
    }
};

struct PressCase {
    const char* script;
    std::vector<std::string> timeline;
};

TEST(ScriptPlayer, ClickAndPressReachTheButtonAtItsCentre) {
    const PressCase cases[] = {
        // The release of a click comes 6 frames after its press.
        {"2 click Canvas/Play  Button\n",
         {"2 down:Play  Button", "8 up:Play  Button", "8 click:Play  Button"}},
        // A press is held until the script lets go; moving away first means no click.
        {"2 press Canvas/Play  Button\n", {"2 down:Play  Button"}},
        {"2 press Canvas/Play  Button\n5 up\n",
         {"2 down:Play  Button", "5 up:Play  Button", "5 click:Play  Button"}},
        {"2 press Canvas/Play  Button\n4 move 10 10\n6 up\n", {"2 down:Play  Button", "6 up:Play  Button"}},
    };
    for (const PressCase& test : cases) {
        SCOPED_TRACE(test.script);
        ScriptedScene scene;
        EXPECT_EQ(scene.Play(test.script, 20), "");
        EXPECT_EQ(scene.timeline, test.timeline);
    }
}

TEST(ScriptPlayer, PointsAreScaledFromTheScriptScreenToTheGameArea) {
    ScriptedScene scene;
    scene.engine.input().SetScreenSize({540, 960});
    ASSERT_EQ(scene.Play("1 down 540 960\n2 move 1080 0\n", 2, {0.5f, 0.5f}), "");
    EXPECT_EQ(scene.engine.input().Position(), Vec2(540, 0));
    EXPECT_EQ(scene.timeline, (std::vector<std::string>{"1 down:Play  Button"}))
        << "the centre of the screen";
}

TEST(ScriptPlayer, PauseResumeAndQuit) {
    ScriptedScene scene;
    auto& listener = scene.engine.CreateObject("Listener").AddComponent<PauseListener>();
    std::vector<platform::Json> events;
    platform::EventLog::SetSink(
        [&](const std::string& line) { events.push_back(platform::Json::parse(line)); });
    ASSERT_EQ(scene.player.LoadText("3 pause\n5 resume\n7 quit\n"), "");
    for (int frame = 1; frame <= 6; ++frame) {
        ASSERT_EQ(scene.player.BeforeFrame(frame, {1, 1}), "");
        scene.Frame();
    }
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(scene.player.QuitRequested());
    ASSERT_EQ(scene.player.BeforeFrame(7, {1, 1}), "");
    EXPECT_TRUE(scene.player.QuitRequested());
    platform::EventLog::SetSink(nullptr);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "app_paused");
    EXPECT_EQ(events[0]["paused"], true);
    EXPECT_EQ(events[1]["paused"], false);
}

TEST(ScriptPlayer, ACommandThatFailsNamesItsLine) {
    // One scene at a time: an event system leaves its engine only while that engine is the current one.
    {
        ScriptedScene scene;
        EXPECT_EQ(scene.Play("1 up\n3 click Canvas/Missing\n", 5),
                  "script line 2: click: no active object 'Canvas/Missing'; the nearest interface object is "
                  "'Canvas/Play  Button'");
    }
    ScriptedScene other;
    other.engine.CreateObject("Runner");
    EXPECT_EQ(other.Play("2 press Runner\n", 5), "script line 1: press: 'Runner' is not an interface object");
}

// Copies of templates carry "(Clone)"; a script may leave it out while only one object fits.
TEST(ScriptPlayer, PathsMayLeaveOutCloneWhenOnlyOneObjectFits) {
    struct Case {
        const char* script;
        const char* error;  // empty: the dialog's button heard the click
    };
    const Case cases[] = {
        {"2 click Dialog/Play  Button\n", ""},
        {"2 click Dialog(Clone)/Play  Button\n", ""},
        {"2 click Other/Play  Button\n",
         "script line 1: click: 'Other/Play  Button' fits 2 objects ('Other(Clone)/Play  Button', "
         "'Other/Play  Button(Clone)'); give the whole path"},
        {"2 press Dialog/Play Buton\n",
         "script line 1: press: no active object 'Dialog/Play Buton'; the nearest interface object is "
         "'Dialog(Clone)/Play  Button'"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        platform::test::UiScene scene;
        ScriptPlayer player{scene.engine};
        scene.AddButton(scene.AddCanvas("Dialog(Clone)"), "Play  Button", {440, 860}, {200, 200});
        scene.AddButton(scene.AddCanvas("Other(Clone)"), "Play  Button", {0, 0}, {100, 100});
        scene.AddButton(scene.AddCanvas("Other"), "Play  Button(Clone)", {0, 200}, {100, 100});
        ASSERT_EQ(player.LoadText(test.script), "");
        std::string problem;
        for (int frame = 1; frame <= 10 && problem.empty(); ++frame) {
            problem = player.BeforeFrame(frame, {1, 1});
            scene.Frame();
        }
        EXPECT_EQ(problem, test.error);
        if (std::string(test.error).empty()) {
            EXPECT_EQ(scene.heard, (std::vector<std::string>{"down:Play  Button", "up:Play  Button",
                                                             "click:Play  Button"}));
        }
    }
}

}  // namespace
