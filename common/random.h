// The seeded generator of the programs. It reproduces the Windows C library's srand/rand sequence,
// so that every target and the tests draw the same numbers from the same seed.
#pragma once

#include <cstdint>
#include <optional>

namespace mt {

struct RandomGenerator {
    std::uint32_t state = 1;        // as if seeded with 1 at program start
    std::uint32_t seed_offset = 0;  // grows with every seeding from the clock
};

// srand: the generator restarts from seed.
void seed_random(RandomGenerator& generator, std::uint32_t seed);
// Seeds from the clock: s = tick + seed_offset (wrapping), seed_offset += (s & 0xFF) + 100.
// The caller passes the tick (GetTickCount on Windows), which keeps the clock injectable.
void seed_random_from_clock(RandomGenerator& generator, std::uint32_t tick);

// rand: the next value, 0 to 32767.
int next_random(RandomGenerator& generator);

// A number in the closed range between min (omitted or negative: 0) and max (omitted: 2147483647,
// negative: 0); swapped when reversed; lo == hi draws nothing.
std::int64_t random_between(RandomGenerator& generator, std::optional<std::int64_t> min = {},
                            std::optional<std::int64_t> max = {});

}  // namespace mt
