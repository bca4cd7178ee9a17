/*
 * These tests pin down the random generator. A default generator behaves as if seeded with 1, and
 * seed_random restarts the sequence whatever was drawn before. seed_random_from_clock adds a
 * running offset to the tick, so two seeds taken in one tick still differ. random_between maps
 * optional bounds onto at most one draw. Each case builds a fresh generator so that its start
 * state is known.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace mt {
namespace {

std::vector<int> draws(RandomGenerator& generator, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(next_random(generator));
    return out;
}

TEST(NextRandom, StartsAsIfSeededWithOne) {
    RandomGenerator fresh;
    EXPECT_EQ(draws(fresh, 10),
              (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
}

TEST(NextRandom, SequenceOfSeed) {
    const struct {
        std::uint32_t seed;
        std::vector<int> expected;
    } cases[] = {
        {1, {41, 18467, 6334, 26500}},
        {0, {38, 7719, 21238, 2437}},
        {12345, {7584, 19164, 25795, 22125}},
        {0xFFFFFFFF, {35, 29739, 3374, 11141}},
    };
    for (const auto& c : cases) {
        RandomGenerator generator;
        // One draw before seeding shows that seeding resets the sequence instead of continuing it.
        // Seeds 0 and 0xFFFFFFFF cover both ends of the range.
        next_random(generator);
        seed_random(generator, c.seed);
        EXPECT_EQ(draws(generator, 4), c.expected) << "seed " << c.seed;
    }
}

TEST(SeedRandomFromClock, SeedsFromTickAndOffset) {
    RandomGenerator generator;
    // The state becomes tick + offset, then the offset grows by state % 256 + 100. The first call
    // gives state 1000 and offset 232 + 100 = 332. The second gives state 1332 and offset 332 + 52
    // + 100 = 484.
    seed_random_from_clock(generator, 1000);
    EXPECT_EQ(generator.state, 1000u);
    EXPECT_EQ(generator.seed_offset, 1000u % 256 + 100);
    seed_random_from_clock(generator, 1000);
    EXPECT_EQ(generator.state, 1332u);
    EXPECT_EQ(generator.seed_offset, 332u + 1332 % 256 + 100);
}

TEST(SeedRandomFromClock, TwiceInOneTickDiffersBy100To355) {
    for (std::uint32_t tick : {0u, 1u, 155u, 156u, 255u, 4000000000u, 0xFFFFFFFFu}) {
        RandomGenerator generator;
        seed_random_from_clock(generator, tick);
        std::uint32_t first = generator.state;
        seed_random_from_clock(generator, tick);
        // The gap between two seeds in one tick is the offset added in between, state % 256 + 100,
        // which lies in 100..355.
        std::uint32_t difference = generator.state - first;  // wraps like the seed
        EXPECT_GE(difference, 100u) << "tick " << tick;
        EXPECT_LE(difference, 355u) << "tick " << tick;
    }
}

TEST(SeedRandomFromClock, SeedWrapsAround) {
    RandomGenerator generator;
    generator.seed_offset = 0xFFFFFFF0u;
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, and the offset then grows by 0x10 + 100 without wrapping.
    seed_random_from_clock(generator, 0x20);
    EXPECT_EQ(generator.state, 0x10u);
    EXPECT_EQ(generator.seed_offset, 0xFFFFFFF0u + 0x10 + 100);
}

TEST(RandomBetween, RangeRules) {
    // From the start state the next rand is 41.
    constexpr std::uint32_t kStateAfterOneDraw = 1u * 214013u + 2531011u;
    const std::optional<std::int64_t> none;
    const struct {
        std::optional<std::int64_t> min, max;
        std::int64_t expected;
        bool draws;
    } cases[] = {
        {1, 3, 1 + 41 % 3, true},
        {none, none, 41, true},
        {7, none, 7 + 41, true},
        {-5, 10, 41 % 11, true},
        {10, 1, 1 + 41 % 10, true},  // swapped
        {5, -3, 41 % 6, true},       // max 0, then swapped
        {0, 40, 41 % 41, true},
        {0, 41, 41, true},
        {0, 4'000'000'000, 41, true},
        {5, 5, 5, false},
        {1, 1, 1, false},
        {-1, -1, 0, false},
        {-3, 0, 0, false},
        {2147483647, none, 2147483647, false},
    };
    for (const auto& c : cases) {
        RandomGenerator generator;
        EXPECT_EQ(random_between(generator, c.min, c.max), c.expected)
            << "min " << c.min.value_or(-99) << " max " << c.max.value_or(-99);
        EXPECT_EQ(generator.state, c.draws ? kStateAfterOneDraw : 1u)
            << "min " << c.min.value_or(-99) << " max " << c.max.value_or(-99);
    }
}

// With 400 draws over 1..7 from seed 12345, every value from 1 to 7 appears at least once and none
// falls outside.
TEST(RandomBetween, PickerIndexCoversList) {
    RandomGenerator generator;
    seed_random(generator, 12345);
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 400; ++i) {
        std::int64_t k = random_between(generator, 1, 7);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 7);
        ++seen[static_cast<std::size_t>(k)];
    }
    for (int k = 1; k <= 7; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
}

}  // namespace
}  // namespace mt
