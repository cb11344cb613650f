#pragma once
/// The one random source of the whole game, seeded once (`--seed`), so the same
/// seed and the same input give the same run. The draws are computed here from
/// raw 64-bit output, never through the standard library's distributions,
/// whose results differ between library versions.

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    /// Uniform float in [min, max] (both ends reachable); min > max is swapped.
    float range(float min, float max);
    /// Uniform whole number in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive);
    /// Uniform in [0, 1].
    float value();

  private:
    std::uint64_t next();
    std::uint64_t state_[2] = {};
};

}  // namespace engine
