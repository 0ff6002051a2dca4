#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace platform::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A real engine with a tween system installed, as the application sets them up.
class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() { engine.AddModule(tweens); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Enough frames for any tween of this length to end, whatever the rounding of the frame time.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f) + 2); }

    Engine engine;
    TweenSystem tweens;
};

// Something with a float that is not a transform or a canvas group, like a camera's field of view.
class Lens : public Component {
public:
    float fieldOfView = 60.0f;
};

}  // namespace platform::testing
