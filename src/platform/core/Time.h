#pragma once

#include <cstdint>

namespace platform {

// Frame timing of the running engine.
struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kDefaultFrameRate = 60;

    static float DeltaTime();
    static double GameTime();
    static std::uint64_t FrameCount();
    // Seconds since start-up on the real-time clock (virtual in headless runs).
    static double RealtimeSinceStartup();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform
