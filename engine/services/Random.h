#pragma once

#include <cstdint>

namespace engine {

// The two random sources the game uses: a strong one (arc4random) and the lrand48 stream.
class Random {
public:
    virtual ~Random() = default;
    [[nodiscard]] virtual uint32_t strong() = 0;
    // Non-negative, below 2^31, like lrand48().
    [[nodiscard]] virtual long lrand48() = 0;
};

// arc4random and the C library's lrand48 stream. Unseeded, lrand48 is seeded once from arc4random, so
// shuffles differ between runs; with a seed, srand48(seed) and a seeded splitmix64 in place of
// arc4random make a run repeat exactly. The lrand48 stream is process-wide, as in the C library.
class SystemRandom : public Random {
public:
    SystemRandom();
    explicit SystemRandom(long seed);
    uint32_t strong() override;
    long lrand48() override;

private:
    bool seeded_ = false;
    uint64_t state_ = 0;  // the strong source is replaced by a seeded generator when seeded
};

}  // namespace engine
