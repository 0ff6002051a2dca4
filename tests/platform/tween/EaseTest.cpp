/*
 * Checks the easing curves, which map progress from 0 to 1 onto a fraction of the way from start
 * to end. A table compares single points within a small tolerance, and a second test demands exact
 * results at and beyond both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween/Ease.h"

namespace platform {
namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

class EaseCurve : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseCurve, MatchesThePennerFormula) {
    const EasePoint& point = GetParam();
    // For OutQuad at 0.25 the value is 1 - 0.75 * 0.75 = 0.4375. For OutBounce at 0.2, on the
    // first arc, it is 7.5625 * 0.2 * 0.2 = 0.3025.
    EXPECT_NEAR(Evaluate(point.ease, point.t), point.expected, 1e-5f) << "t = " << point.t;
}

INSTANTIATE_TEST_SUITE_P(
    TweenEase, EaseCurve,
    ::testing::Values(EasePoint{Ease::Linear, 0.0f, 0.0f}, EasePoint{Ease::Linear, 0.25f, 0.25f},
                      EasePoint{Ease::Linear, 1.0f, 1.0f}, EasePoint{Ease::OutQuad, 0.0f, 0.0f},
                      EasePoint{Ease::OutQuad, 0.25f, 0.4375f}, EasePoint{Ease::OutQuad, 0.5f, 0.75f},
                      EasePoint{Ease::OutQuad, 0.9f, 0.99f}, EasePoint{Ease::OutQuad, 1.0f, 1.0f},
                      // One point on each of the four arcs of the bounce.
                      EasePoint{Ease::OutBounce, 0.0f, 0.0f}, EasePoint{Ease::OutBounce, 0.2f, 0.3025f},
                      EasePoint{Ease::OutBounce, 0.5f, 0.765625f}, EasePoint{Ease::OutBounce, 0.8f, 0.94f},
                      EasePoint{Ease::OutBounce, 0.95f, 0.98453125f},
                      EasePoint{Ease::OutBounce, 1.0f, 1.0f}));

TEST(TweenEase, EveryCurveEndsExactlyAtOneAndStaysInsideItsEnds) {
    for (Ease ease : {Ease::OutQuad, Ease::OutBounce, Ease::Linear}) {
        // Compared without tolerance, because a tween that ends must land on its target itself and
        // not on a value next to it.
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        // Progress outside [0, 1] (rounding of the elapsed time, bad input) is held at the ends.
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        // Every ordered comparison with NaN is false, so a clamp can let it through. The result
        // must be the start of the curve, or NaN would spread into whatever is being animated.
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

}  // namespace
}  // namespace platform
