/*
 * Drives the long-press and short-press gestures of a button through real input and frames, on a
 * clock that moves only when a test sets it. A helper queues the pointer event first and then runs
 * one frame at the given time, so that frame is the one that sees the event. The tests count
 * callbacks between frames to find when a gesture fires.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Extensions/ButtonExtensions.h"
#include "Extensions/ObservableLongPointerDownTrigger.h"
#include "Extensions/ObservableShortPointerDownTrigger.h"
#include "platform/ui/UiTestScene.h"

namespace {

using Kelvra::Extensions::ButtonExtensions;

// A button over the whole screen, the real-time clock set by the test before each frame.
class PressTriggerTest : public ::testing::Test {
protected:
    PressTriggerTest() {
        // The source reads the member each time it is asked, so setting the time before the frame
        // is enough.
        scene.engine.SetRealtimeSource([this] { return now; });
        platform::GameObject& canvas = scene.AddCanvas("Canvas");
        button = &scene.AddButton(canvas, "button", {0, 0}, {1080, 1920});
    }
    void FrameAt(double time) {
        now = time;
        scene.Frame();
    }
    void PressAt(double time) {
        scene.engine.input().PushDown({500, 500});
        FrameAt(time);
    }
    void ReleaseAt(double time) {
        scene.engine.input().PushUp({500, 500});
        FrameAt(time);
    }

    platform::test::UiScene scene;
    platform::Button* button = nullptr;
    double now = 0;
};

TEST_F(PressTriggerTest, ALongPressFiresOnceAtTheFirstFrameAfterOneSecond) {
    int fired = 0;
    ButtonExtensions::OnLongPress(*button, [&] { ++fired; });
    // Held for 0.995 s. The frame at 12.0 is two seconds after the press and would fire if the
    // release had not cancelled the wait.
    PressAt(10.0);
    FrameAt(10.5);
    FrameAt(10.99);
    ReleaseAt(10.995);
    FrameAt(12.0);
    EXPECT_EQ(fired, 0) << "released before a second";

    PressAt(20.0);
    // At 20.999 the press is 0.999 s old and silent; at 21.0 it is exactly 1 s old and fires, so
    // the limit itself counts.
    FrameAt(20.999);
    EXPECT_EQ(fired, 0);
    FrameAt(21.0);
    EXPECT_EQ(fired, 1);
    FrameAt(21.5);
    FrameAt(23.0);
    ReleaseAt(23.1);
    EXPECT_EQ(fired, 1) << "at most once per press";
}

TEST_F(PressTriggerTest, AShortPressFiresOnlyWhileTheFingerIsStillDown) {
    int fired = 0;
    ButtonExtensions::OnShortPress(*button, [&] { ++fired; });
    // Five milliseconds are too few and twenty are enough, so the press fires at a later frame and
    // not on the touch itself.
    PressAt(1.0);
    FrameAt(1.005);
    EXPECT_EQ(fired, 0);
    FrameAt(1.02);
    EXPECT_EQ(fired, 1);

    PressAt(2.0);
    ReleaseAt(2.005);
    FrameAt(2.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(PressTriggerTest, RegistrationsShareOneTriggerAndEndWithIt) {
    int first = 0;
    int second = 0;
    ButtonExtensions::OnLongPress(*button, [&] { ++first; });
    ButtonExtensions::OnLongPress(*button, [&] { ++second; });
    EXPECT_EQ(button->gameObject().GetComponents<Kelvra::Extensions::ObservableLongPointerDownTrigger>().size(), 1u);
    PressAt(0);
    FrameAt(1.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    auto* trigger = button->gameObject().GetComponent<Kelvra::Extensions::ObservableLongPointerDownTrigger>();
    auto& stream = trigger->OnLongPointerDownAsObservable();
    EXPECT_EQ(stream.SubscriberCount(), 2u);
    // Completion is raised by hand while the button still exists, so the stream reference taken
    // above can still be read.
    trigger->RaiseOnCompletedOnDestroy();
    EXPECT_TRUE(stream.IsCompleted());
}

}  // namespace
