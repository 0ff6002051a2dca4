/*
 * Maps linear progress to eased progress. Evaluate settles both ends first, so the curve helpers
 * only see t strictly between 0 and 1.
 */
#include "platform/tween/Ease.h"

namespace platform {
namespace {

float OutQuad(float t) {
    return t * (2.0f - t);
}

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Centres t on this arc's low point: t = 1.5 / 2.75 becomes 0 and gives 0.75, the bottom
        // of the first rebound.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also a NaN progress
    if (t >= 1.0f) return 1.0f;    // exactly the end, whatever the rounding of the curve
    switch (ease) {
        case Ease::OutQuad:
            return OutQuad(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::Linear:
            return t;
    }
    return t;
}

}  // namespace platform
