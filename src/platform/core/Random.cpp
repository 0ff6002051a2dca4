#include "platform/core/Random.h"

namespace platform::Random {
namespace {
std::mt19937_64 generator{0x5eed};
}

void Seed(std::uint64_t seed) { generator.seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(generator);
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> distribution(minInclusive, maxInclusive);
    return distribution(generator);
}

std::mt19937_64& Generator() { return generator; }

}  // namespace platform::Random
