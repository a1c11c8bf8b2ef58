// Random number sources: the two process-wide minimal-standard generators
// (fixed seed and clock seed) and the per-thread 64-bit Mersenne twisters.
#pragma once

#include <cstdint>
#include <random>
#include <type_traits>

namespace ZoraxRandom {

// Park-Miller minimal standard generator: x = x * 16807 mod (2^31 - 1),
// state 1 <= x <= 2147483646.
class MinStdRandom {
 public:
  static constexpr std::uint32_t MULTIPLIER = 16807;
  static constexpr std::uint32_t MODULUS = 2147483647;

  // seed must lie in 1..2147483646.
  explicit MinStdRandom(std::uint32_t seed) : x(seed) {}

  // Advances the state and returns the new value.
  std::uint32_t Next() {
    x = static_cast<std::uint32_t>(std::uint64_t{x} * MULTIPLIER % MODULUS);
    return x;
  }

  std::uint32_t State() const { return x; }

 private:
  std::uint32_t x;
};

// Inclusive range of 16-bit bounds; lo > hi is refused where it is used.
struct UInt16Range {
  std::uint16_t lo;
  std::uint16_t hi;
};

// Uniform value in lo..hi by rejection; every rejected draw advances the state.
// Throws std::invalid_argument, drawing nothing, when lo > hi.
std::uint16_t UniformRandomInt(MinStdRandom& state, std::uint16_t lo, std::uint16_t hi);

// 64 bits from four draws: the low 16 bits of the first draw fill bits 0-15,
// those of the fourth bits 48-63.
std::uint64_t RandomUInt64(MinStdRandom& state);

// The seed that the clock-seeded generator takes from a real-time reading in
// nanoseconds: its low 16 bits, or 1 when those are 0.
std::uint32_t ClockSeedFromNanoseconds(std::int64_t nanoseconds);

// Process-wide generator that starts from 1 in every run (Zobrist keys).
// The locked operations hold the generator's own mutex for the whole call;
// the unlocked ones assume that no other thread uses it at the same time.
namespace FixedSeedRandom {
MinStdRandom& GetGenerator();
std::uint16_t RandomInt();
std::uint16_t RandomIntUnlocked();
std::uint16_t RandomUpTo(std::uint16_t n);
std::uint16_t UniformRandomIntUnlocked(UInt16Range range);
// Four draws; the first fills the lowest 16 bits.
std::uint64_t RandomUInt64();
}  // namespace FixedSeedRandom

// Process-wide generator seeded from the real-time clock on first use.
namespace ClockSeedRandom {
MinStdRandom& GetGenerator();
std::uint16_t RandomInt();
std::uint16_t RandomIntUnlocked();
std::uint16_t RandomUpTo(std::uint16_t n);
std::uint16_t UniformRandomIntUnlocked(UInt16Range range);
std::uint64_t RandomUInt64();
}  // namespace ClockSeedRandom

// MT19937-64 of Matsumoto and Nishimura with its published parameters and
// initialisation; each call returns the next 64-bit output.
template <typename UInt>
class MersenneGenerator {
  static_assert(std::is_unsigned<UInt>::value && sizeof(UInt) == 8,
                "MersenneGenerator produces 64-bit words");

 public:
  using result_type = UInt;
  static constexpr UInt DEFAULT_SEED = 5489;

  explicit MersenneGenerator(UInt seed = DEFAULT_SEED) : engine(seed) {}

  void Seed(UInt seed) { engine.seed(seed); }
  UInt operator()() { return static_cast<UInt>(engine()); }

  static constexpr UInt min() { return 0; }
  static constexpr UInt max() { return ~UInt{0}; }

 private:
  std::mt19937_64 engine;
};

// The calling thread's generator, created on the thread's first call and
// seeded with the next value of the process-wide seed counter.
MersenneGenerator<unsigned long>& GetThreadRandomGenerator();

// The next value of the process-wide seed counter (0, 1, 2, ...), shared with
// the seeds of the per-thread generators.
std::uint64_t NextRandomSeed();

}  // namespace ZoraxRandom
