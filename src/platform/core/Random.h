#pragma once

#include <cstdint>
#include <random>

namespace platform::Random {

// One seeded generator for the whole game, so a headless run with --seed repeats exactly.
void Seed(std::uint64_t seed);
// A whole number in [minInclusive, maxExclusive).
int Range(int minInclusive, int maxExclusive);
// A number in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
std::mt19937_64& Generator();

}  // namespace platform::Random
