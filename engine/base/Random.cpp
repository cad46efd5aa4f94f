#include "engine/base/Random.h"

namespace engine {

void Random::InitState(uint32_t seed) { generator_.seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw on a closed grid so both ends can come out.
    uint32_t raw = generator_() % 0x1000001u;
    return minInclusive + (maxInclusive - minInclusive) * (static_cast<float>(raw) / 16777216.f);
}

float Random::value() { return Range(0.f, 1.f); }

}  // namespace engine
