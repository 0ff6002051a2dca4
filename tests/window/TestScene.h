#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace window_test {

// A small stand-in for the main scene: sky, a lit floor with shadows, the runner with disks on its
// arms, rails, a gate, blocks, a rival with an umbrella, coins, a fan, and a top dialog with a
// Japanese label. Built in code, so the picture test does not depend on content files.
struct TestScene {
    // Labels whose pixels the tests inspect, by the object names they carry.
    static constexpr const char* kJapaneseLabel = "JapaneseLabel";
    static constexpr const char* kGlyphA = "GlyphA";
    static constexpr const char* kGlyphB = "GlyphB";

    static void Build(platform::Engine& engine);
};

}  // namespace window_test
