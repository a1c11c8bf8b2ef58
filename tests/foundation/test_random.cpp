/*
 * Checks the random helpers against fixed sequences: the minimal standard generator MinStdRandom,
 * RandomUInt64 and UniformRandomInt built on its draws, the shared FixedSeedRandom and
 * ClockSeedRandom generators, and the per-thread Mersenne twister seeded from a counter. Many
 * tests run a second generator from the same seed and compare State(), which shows how many draws
 * a call used, not only what it returned. Tests of shared state read it first and compare against
 * that reading.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "foundation/random.h"

using namespace ZoraxRandom;

TEST(MinStdRandom, FollowsTheParkMillerSequence) {
  // With seed 1 the first draw is the multiplier itself, 1 × 16807; the loop then makes draws 2 to
  // 9999, so the next call is the 10000th.
  MinStdRandom generator(1);
  EXPECT_EQ(generator.Next(), 16807u);
  for (int i = 2; i < 10000; ++i) generator.Next();
  EXPECT_EQ(generator.Next(), 1043618065u);  // the 10000th draw
}

TEST(MinStdRandom, RandomUInt64PacksFourDrawsLowBitsFirst) {
  MinStdRandom fresh(1);
  // The first value packs draws 1 to 4 of a fresh seed-1 generator.
  EXPECT_EQ(RandomUInt64(fresh), 0x0C2AACD93AF141A7ull);
  // Draws 5 to 16 make the next three values.
  MinStdRandom reference(1);
  for (int i = 0; i < 4; ++i) reference.Next();
  for (int value = 0; value < 3; ++value) {
    std::uint64_t expected = 0;
    // Only the low 16 bits of each draw are kept; draw i of a group lands at bit 16 × i, so the
    // earliest draw fills the lowest bits.
    for (int i = 0; i < 4; ++i) expected |= std::uint64_t{reference.Next() & 0xffff} << (16 * i);
    EXPECT_EQ(RandomUInt64(fresh), expected);
  }
  // Equal states show RandomUInt64 used exactly four draws per value, sixteen in all.
  EXPECT_EQ(fresh.State(), reference.State());
}

TEST(FixedSeedRandom, DrawsFromItsSharedState) {
  // Working on a copy means the shared state is advanced only by the static calls below.
  MinStdRandom copy = FixedSeedRandom::GetGenerator();
  const std::uint64_t expected = RandomUInt64(copy);
  EXPECT_EQ(FixedSeedRandom::RandomUInt64(), expected);
  EXPECT_EQ(FixedSeedRandom::GetGenerator().State(), copy.State());
  const std::uint16_t low = static_cast<std::uint16_t>(copy.Next() & 0xffff);
  // RandomInt is the low 16 bits of one further draw, the same draw the copy makes next.
  EXPECT_EQ(FixedSeedRandom::RandomInt(), low);
}

TEST(ClockSeedRandom, SeedIsTheLow16BitsOrOne) {
  const struct {
    std::int64_t nanoseconds;
    std::uint32_t seed;
  } cases[] = {{0, 1}, {0x10000, 1}, {0x12345, 0x2345}, {0xffff, 0xffff}, {-1, 0xffff}};
  for (const auto& c : cases)
    EXPECT_EQ(ClockSeedFromNanoseconds(c.nanoseconds), c.seed) << c.nanoseconds;
  const std::uint32_t state = ClockSeedRandom::GetGenerator().State();
  EXPECT_GE(state, 1u);
  // Whatever the clock gave, the state lies among the nonzero residues of the modulus 2147483647.
  EXPECT_LE(state, 2147483646u);
}

TEST(UniformRandomInt, RangeOfOneValueConsumesOneDraw) {
  MinStdRandom generator(12345);
  MinStdRandom reference(12345);
  for (int i = 0; i < 5; ++i) {
    // Even a one-value range takes a draw, so every range advances the sequence the same way.
    EXPECT_EQ(UniformRandomInt(generator, 0, 0), 0);
    reference.Next();
    EXPECT_EQ(generator.State(), reference.State());
  }
}

TEST(UniformRandomInt, RejectsDrawsBeyondTheLastFullBucket) {
  // From state 739806647 the draws are 2147483646 and 2147466840, both beyond
  // 65536 buckets of 32767, then 1865008398, which gives 1865008397 / 32767.
  MinStdRandom generator(739806647);
  EXPECT_EQ(UniformRandomInt(generator, 0, 65535), 56917);
  // The state equals the last draw, so 1865008398 shows that all three draws were used.
  EXPECT_EQ(generator.State(), 1865008398u);
  // The same draws over 0..1: buckets of 1073741822, only the first rejected.
  MinStdRandom small(739806647);
  EXPECT_EQ(UniformRandomInt(small, 0, 1), 1);
  // The state is the second draw, so 2147466840 was accepted and the third draw never made.
  EXPECT_EQ(small.State(), 2147466840u);
}

TEST(UniformRandomInt, StaysWithinItsBounds) {
  const UInt16Range ranges[] = {{0, 1}, {5, 9}, {100, 100}, {0, 65535}, {65534, 65535}};
  MinStdRandom generator(1);
  for (const UInt16Range& range : ranges) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = UniformRandomInt(generator, range.lo, range.hi);
      ASSERT_GE(value, range.lo);
      ASSERT_LE(value, range.hi);
      seen.insert(value);
    }
    // Ranges of fewer than ten values must show every value within 2000 draws; {5, 9} must yield
    // all five of 5 to 9.
    if (range.hi - range.lo < 10) {
      EXPECT_EQ(seen.size(), std::size_t(range.hi - range.lo + 1));
    }
  }
}

// Crossed bounds used to divide by zero (1, 0) or reject every draw for ever
// (5, 3); they are refused before any draw.
TEST(UniformRandomInt, CrossedBoundsAreRefusedWithoutADraw) {
  MinStdRandom generator(12345);
  const UInt16Range crossed[] = {{1, 0}, {5, 3}, {65535, 0}, {40000, 39999}};
  for (const UInt16Range& range : crossed) {
    EXPECT_THROW(UniformRandomInt(generator, range.lo, range.hi), std::invalid_argument)
        << range.lo << " " << range.hi;
    // The state stays at the seed, so the bounds are checked before the generator is touched.
    EXPECT_EQ(generator.State(), 12345u);
  }
  const std::uint32_t before = FixedSeedRandom::GetGenerator().State();
  // A refused range leaves the shared generator's state as it was, too.
  EXPECT_THROW(FixedSeedRandom::UniformRandomIntUnlocked({1, 0}), std::invalid_argument);
  EXPECT_EQ(FixedSeedRandom::GetGenerator().State(), before);
  EXPECT_THROW(ClockSeedRandom::UniformRandomIntUnlocked({9, 2}), std::invalid_argument);
}

TEST(MersenneGenerator, IsTheStandard64BitTwister) {
  MersenneGenerator<unsigned long> generator;
  unsigned long value = 0;
  // The 10000th output of a default-constructed generator equals the value the C++ standard
  // requires of std::mt19937_64.
  for (int i = 0; i < 10000; ++i) value = generator();
  EXPECT_EQ(value, 9981545732273789042ul);
  MersenneGenerator<unsigned long> reseeded;
  reseeded.Seed(7);
  MersenneGenerator<unsigned long> seeded(7);
  // Seed(7) restarts an existing generator exactly as constructing it with 7 does.
  EXPECT_EQ(reseeded(), seeded());
}

TEST(ThreadRandomGenerator, EachThreadTakesTheNextSeedOnce) {
  // NextRandomSeed takes a seed from the counter itself, so the worker, asking next, gets before +
  // 1 as long as no other thread takes one meanwhile.
  const std::uint64_t before = NextRandomSeed();
  MersenneGenerator<unsigned long>* first = nullptr;
  MersenneGenerator<unsigned long>* again = nullptr;
  unsigned long output = 0;
  std::thread worker([&] {
    first = &GetThreadRandomGenerator();
    again = &GetThreadRandomGenerator();
    output = (*first)();
  });
  worker.join();
  // Both calls on one thread give the same generator, so it is made and seeded only on the first
  // call.
  EXPECT_EQ(first, again);
  EXPECT_EQ(output, std::mt19937_64(before + 1)());
  // The thread took before + 1; the counter goes on from there.
  EXPECT_EQ(NextRandomSeed(), before + 2);
}
