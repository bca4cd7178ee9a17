/*
 * A linear congruential generator. Seeding sets the state, each draw advances it modulo 2^32 and
 * returns bits 16 to 30, and random_between folds a draw into the requested range.
 */
#include "common/random.h"

#include <utility>

namespace mt {

void seed_random(RandomGenerator& generator, std::uint32_t seed) { generator.state = seed; }

void seed_random_from_clock(RandomGenerator& generator, std::uint32_t tick) {
    std::uint32_t seed = tick + generator.seed_offset;
    // The offset grows by 100 to 355 per seeding, so a repeated tick still gives a new seed.
    generator.seed_offset += (seed & 0xFF) + 100;
    seed_random(generator, seed);
}

int next_random(RandomGenerator& generator) {
    generator.state = generator.state * 214013u + 2531011u;
    return static_cast<int>((generator.state >> 16) & 0x7FFF);
}

std::int64_t random_between(RandomGenerator& generator, std::optional<std::int64_t> min,
                            std::optional<std::int64_t> max) {
    std::int64_t lo = min && *min >= 0 ? *min : 0;
    std::int64_t hi = !max ? 2147483647 : *max < 0 ? 0 : *max;
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) return lo;
    std::int64_t span = hi - lo < 2147483646 ? hi - lo : 2147483646;
    return lo + next_random(generator) % (span + 1);
}

}  // namespace mt
