#pragma once
#include <cstdint>
#include <random>

namespace engine {

// One seeded generator for the whole game, so a headless run with --seed repeats exactly.
class Random {
public:
    static void InitState(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]

private:
    static inline std::mt19937 generator_{12345u};
};

}  // namespace engine
