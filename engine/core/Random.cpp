/*
 * Spreads one seed over two state words and derives each number from them. Every draw advances
 * that state, so an added or dropped draw changes all later results.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine {

static std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::setSeed(std::uint64_t seed) {
    state_[0] = splitMix(seed);
    state_[1] = splitMix(seed);
}

// xorshift128+: small, fast and good enough for game chance.
std::uint64_t Random::next() {
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

// The top 24 bits, 0 to 16777215, fit a float exactly; dividing by 16777215 makes 1 reachable.
float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) {
    if (min > max) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::range(int min, int maxExclusive) {
    // An empty range leaves the state untouched.
    if (maxExclusive <= min) return min;
    // Widened first, since -2000000000 to 2000000000 spans 4000000000, too much for an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

}  // namespace engine
