#include "engine/services/Random.h"

#include <stdlib.h>
#if defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's libc has no arc4random; getentropy draws from crypto.getRandomValues.
uint32_t arc4random() {
    uint32_t value = 0;
    if (getentropy(&value, sizeof value) != 0) value = uint32_t(::lrand48());
    return value;
}
#else
using ::arc4random;
#endif

// splitmix64: a small, well-mixed generator, so a seeded run repeats exactly.
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

SystemRandom::SystemRandom() {
    ::srand48(static_cast<long>(arc4random()));
}

SystemRandom::SystemRandom(long seed) : seeded_(true), state_(static_cast<uint64_t>(seed)) {
    ::srand48(seed);
}

uint32_t SystemRandom::strong() {
    if (seeded_) return static_cast<uint32_t>(splitmix64(state_) >> 32);
    return arc4random();
}

long SystemRandom::lrand48() {
    return ::lrand48();
}

}  // namespace engine
