#pragma once

#include "platform/tween/Ease.h"

// Where a tween from `from` to `to` over `seconds` with that ease stands `elapsed` seconds after it
// started: what a test compares a moving value with, frame by frame.
inline float TweenAt(float from, float to, float seconds, platform::Ease ease, float elapsed) {
    return from + (to - from) * platform::Evaluate(ease, elapsed / seconds);
}
