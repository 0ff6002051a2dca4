#include "platform/core/Random.h"

#include <limits>

namespace platform::Random {
namespace {
std::mt19937_64 generator{0x5eed};
}

void Seed(std::uint64_t seed) {
    generator.seed(seed);
}

// The engine's numbers are the same everywhere, but the standard distributions are each library's
// own; these mappings are ours, so a seed repeats the same run natively and in the browser.
int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Draws past the last whole multiple of the span are drawn again, so every value is as likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw = generator();
    while (draw >= limit) draw = generator();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // The top 24 bits: a float in [0, 1) with every step as likely.
    const float unit = static_cast<float>(generator() >> 40) * (1.0f / 16777216.0f);
    const float value = minInclusive + (maxInclusive - minInclusive) * unit;
    return value < maxInclusive ? value : minInclusive;
}

std::mt19937_64& Generator() {
    return generator;
}

}  // namespace platform::Random
