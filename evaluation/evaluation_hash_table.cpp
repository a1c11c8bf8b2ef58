/*
 * Direct-mapped cache of final static scores: the key masked by the power-of-two slot count picks
 * the slot, Store overwrites it, and Probe checks the full key and then only reports whether the
 * stored score reaches the bound.
 */
#include "evaluation/evaluation_hash_table.h"

#include <algorithm>
#include <new>

#include "foundation/basic.h"

namespace ZoraxEvaluation {

namespace {

constexpr std::uint64_t SLOT_BYTES = sizeof(EvaluationHashEntry);

}  // namespace

EVALUATION_HASH_TABLE::EVALUATION_HASH_TABLE() {
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

EVALUATION_HASH_TABLE::~EVALUATION_HASH_TABLE() = default;

bool EVALUATION_HASH_TABLE::Resize(std::uint64_t bytes) {
  // The slot count: the largest power of two not above bytes / 16.
  const std::uint64_t n = std::max(bytes, MINIMUM_BYTES) / SLOT_BYTES;
  // Example: 1000 bytes gives 62 slots' worth, rounded down to 32; any request under 1024 bytes
  // ends at the 32-slot minimum.
  return slots_.Allocate(std::max(std::uint64_t{1} << ZoraxBasic::HighestSquare(n), MINIMUM_SLOTS));
}

void EVALUATION_HASH_TABLE::Clear() {
  slots_.Clear();
}

std::uint64_t EVALUATION_HASH_TABLE::NumberOfSlots() const {
  return slots_.Count();
}

std::uint64_t EVALUATION_HASH_TABLE::NumberOfFreeSlots() const {
  return slots_.FreeCount();
}

std::uint64_t EVALUATION_HASH_TABLE::SlotSize() const {
  return SLOT_BYTES;
}

std::string EVALUATION_HASH_TABLE::Name() const {
  return "evaluation hashtable";
}

int EVALUATION_HASH_TABLE::Probe(std::uint64_t key, int bound) const {
  // Probing before any allocation reports a miss instead of indexing an empty array.
  if (!slots_.Allocated()) return EVAL_MISS;
  const EvaluationHashEntry& slot = slots_[key & slots_.Mask()];
  if (slot.key != key) return EVAL_MISS;
  return slot.score < bound ? EVAL_BELOW : EVAL_AT_LEAST;
}

void EVALUATION_HASH_TABLE::Store(const EvaluationHashEntry& entry) {
  slots_.Store(entry.key & slots_.Mask(), entry);
}

}  // namespace ZoraxEvaluation
