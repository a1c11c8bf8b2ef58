/*
 * Implements the random sources: rejection sampling and 64-bit assembly over a Park-Miller state,
 * two lazily built process-wide generators each paired with a mutex, and one Mersenne twister per
 * thread. The locked entry points hold the generator's mutex for one whole operation; GetGenerator
 * and the unlocked ones reach the same state without it. The per-thread generators and any other
 * callers of NextRandomSeed share one atomic counter.
 */
#include "foundation/random.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ZoraxRandom {

std::uint16_t UniformRandomInt(MinStdRandom& state, std::uint16_t lo, std::uint16_t hi) {
  // Crossed bounds would divide by zero (count 0) or reject every draw.
  if (lo > hi)
    throw std::invalid_argument("UniformRandomInt: lower bound " + std::to_string(lo) +
                                " above upper bound " + std::to_string(hi));
  // Next returns 1..2147483646, so r spans 0..2147483645. Example lo 0, hi 9: count 10, bucket
  // 214748364, limit 2147483640. Draws at or above the limit are retried, and the rest split into
  // ten equal buckets.
  const std::uint32_t count = std::uint32_t{hi} - lo + 1;
  const std::uint32_t bucket = 2147483645u / count;
  const std::uint32_t limit = count * bucket;
  std::uint32_t r;
  do {
    r = state.Next() - 1;
  } while (r >= limit);
  return static_cast<std::uint16_t>(lo + r / bucket);
}

std::uint64_t RandomUInt64(MinStdRandom& state) {
  std::uint64_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint64_t{state.Next() & 0xffff} << (16 * i);
  return value;
}

std::uint32_t ClockSeedFromNanoseconds(std::int64_t nanoseconds) {
  const std::uint32_t low =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(nanoseconds) & 0xffff);
  // A state of 0 would stay 0 under the multiplication, so 0 becomes 1; seeds lie in 1..65535.
  return low == 0 ? 1 : low;
}

namespace {

// One process-wide generator with the mutex that its locked operations hold.
struct SharedGenerator {
  explicit SharedGenerator(std::uint32_t seed) : state(seed) {}
  MinStdRandom state;
  std::mutex mutex;  // guards state for the locked operations; a leaf lock
};

SharedGenerator& FixedShared() {
  // Built on first use, once, even when threads race.
  static SharedGenerator shared(1);
  return shared;
}

SharedGenerator& ClockShared() {
  static SharedGenerator shared(
      ClockSeedFromNanoseconds(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count()));
  return shared;
}

std::uint16_t LowBits(std::uint32_t draw) {
  return static_cast<std::uint16_t>(draw & 0xffff);
}

std::uint16_t RandomIntOf(SharedGenerator& g) {
  std::lock_guard<std::mutex> lock(g.mutex);
  return LowBits(g.state.Next());
}

std::uint16_t RandomUpToOf(SharedGenerator& g, std::uint16_t n) {
  std::lock_guard<std::mutex> lock(g.mutex);
  // Bounds are 0..n inclusive; n = 65535 gives count 65536 and bucket 32767.
  return UniformRandomInt(g.state, 0, n);
}

std::uint64_t RandomUInt64Of(SharedGenerator& g) {
  std::lock_guard<std::mutex> lock(g.mutex);
  return RandomUInt64(g.state);
}

std::atomic<std::uint64_t> seed_counter{0};

}  // namespace

namespace FixedSeedRandom {
MinStdRandom& GetGenerator() {
  return FixedShared().state;
}
std::uint16_t RandomInt() {
  return RandomIntOf(FixedShared());
}
std::uint16_t RandomIntUnlocked() {
  // No lock: the caller keeps other threads off this generator.
  return LowBits(GetGenerator().Next());
}
std::uint16_t RandomUpTo(std::uint16_t n) {
  return RandomUpToOf(FixedShared(), n);
}
std::uint16_t UniformRandomIntUnlocked(UInt16Range range) {
  return UniformRandomInt(GetGenerator(), range.lo, range.hi);
}
std::uint64_t RandomUInt64() {
  return RandomUInt64Of(FixedShared());
}
}  // namespace FixedSeedRandom

namespace ClockSeedRandom {
MinStdRandom& GetGenerator() {
  return ClockShared().state;
}
std::uint16_t RandomInt() {
  return RandomIntOf(ClockShared());
}
std::uint16_t RandomIntUnlocked() {
  return LowBits(GetGenerator().Next());
}
std::uint16_t RandomUpTo(std::uint16_t n) {
  return RandomUpToOf(ClockShared(), n);
}
std::uint16_t UniformRandomIntUnlocked(UInt16Range range) {
  return UniformRandomInt(GetGenerator(), range.lo, range.hi);
}
std::uint64_t RandomUInt64() {
  return RandomUInt64Of(ClockShared());
}
}  // namespace ClockSeedRandom

MersenneGenerator<unsigned long>& GetThreadRandomGenerator() {
  // Owned by its thread and destroyed when the thread ends.
  thread_local std::unique_ptr<MersenneGenerator<unsigned long>> generator;
  // The seed is the number of seeds handed out before, so thread seeds follow the order of the
  // threads' first calls.
  if (!generator) generator = std::make_unique<MersenneGenerator<unsigned long>>(NextRandomSeed());
  return *generator;
}

std::uint64_t NextRandomSeed() {
  // fetch_add returns the value before the increment, so the first call gets 0.
  return seed_counter.fetch_add(1);
}

}  // namespace ZoraxRandom
