// The evaluation cache: the final static score per position, direct-mapped,
// one per search worker (no locking).
#pragma once

#include <cstdint>
#include <string>

#include "evaluation/slot_array.h"
#include "foundation/monitored_sequential_hashtable.h"

namespace ZoraxEvaluation {

// One slot (16 bytes). An all-zero slot is empty.
struct EvaluationHashEntry {
  std::uint64_t key;
  // Static score from the side to move's view, kept to its low 16 bits.
  std::int16_t score;
};

static_assert(sizeof(EvaluationHashEntry) == 16, "an evaluation cache slot is 16 bytes");

// Answers of EVALUATION_HASH_TABLE::Probe.
constexpr int EVAL_MISS = 0;
constexpr int EVAL_BELOW = 1;
constexpr int EVAL_AT_LEAST = 2;

class EVALUATION_HASH_TABLE : public MonitoredSequentialHashtable {
 public:
  static constexpr std::uint64_t MINIMUM_BYTES = 512;
  static constexpr std::uint64_t MINIMUM_SLOTS = 32;

  // A table of the minimum size; throws std::bad_alloc when that fails.
  EVALUATION_HASH_TABLE();
  ~EVALUATION_HASH_TABLE() override;

  // slots = the largest power of two not above max(bytes, 512) / 16, at
  // least 32. False, with the table unchanged, when the memory is not there.
  bool Resize(std::uint64_t bytes) override;
  void Clear() override;
  std::uint64_t NumberOfSlots() const override;
  // Slots whose key is 0.
  std::uint64_t NumberOfFreeSlots() const override;
  std::uint64_t SlotSize() const override;
  std::string Name() const override;

  // EVAL_MISS when the slot holds another key, else EVAL_BELOW when the
  // stored score is below the bound and EVAL_AT_LEAST when it reaches it.
  int Probe(std::uint64_t key, int bound) const;
  // Asks the processor to bring the key's slot into the cache (a hint only).
  void Prefetch(std::uint64_t key) const {
    if (slots_.Allocated()) __builtin_prefetch(&slots_[key & slots_.Mask()]);
  }
  // Overwrites the entry's slot.
  void Store(const EvaluationHashEntry& entry);

 private:
  SlotArray<EvaluationHashEntry> slots_;
};

}  // namespace ZoraxEvaluation
