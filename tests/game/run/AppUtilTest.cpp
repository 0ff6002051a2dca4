/*
 * Steps one engine through a sequence of pointer events and checks the touch phase AppUtil reports
 * after each frame. A second test pins the integer values of three phases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AppUtil.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {

// The phase of the primary pointer in each of a few frames, as GetTouch reports it.
TEST(AppUtil, GetTouchFollowsThePrimaryPointerFrameByFrame) {
    platform::Engine engine;
    platform::Input& input = engine.input();
    struct Step {
        std::function<void()> push;
        TouchInfo expected;
    };
    // The rows share one engine, so order matters: each starts from the pointer state the row
    // before left. An empty push adds no input, which gives Stationary while the finger is down
    // and None once it is up or cancelled.
    const std::vector<Step> steps = {
        {[] {}, TouchInfo::None},
        {[&] {
             input.PushDown({10, 10});
         },
         TouchInfo::Began},
        {[] {}, TouchInfo::Stationary},
        {[&] {
             input.PushMove({20, 30});
         },
         TouchInfo::Moved},
        {[&] {
             input.PushUp({20, 30});
         },
         TouchInfo::Ended},
        {[] {}, TouchInfo::None},
        {[&] {
             input.PushDown({10, 10});
         },
         TouchInfo::Began},
        {[&] { input.PushCancel(); }, TouchInfo::Canceled},
        {[] {}, TouchInfo::None},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].push();
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(AppUtil::GetTouch(), steps[i].expected);
    }
}

// Renumbering or reordering the enum fails here, even where code that uses only the names would
// still compile.
TEST(AppUtil, TouchPhasesKeepTheirNumbers) {
    EXPECT_EQ(static_cast<int>(TouchInfo::Began), 0);
    EXPECT_EQ(static_cast<int>(TouchInfo::Canceled), 4);
    EXPECT_EQ(static_cast<int>(TouchInfo::None), 99);
}

}  // namespace
