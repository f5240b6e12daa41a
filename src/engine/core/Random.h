#pragma once
#include <cstdint>

namespace hound {

// The one random source of a run (seeded from the command line headless, so a
// run can be replayed). PCG32: the same sequence on every machine and compiler.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    std::uint32_t next();
    float value();                         // [0, 1]
    float range(float min, float max);     // [min, max]
    int range(int min, int maxExclusive);  // [min, max), or min when max <= min

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace hound
