#include "evaluation/evaluation_hash_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/basic.h"

namespace ZoraxEvaluation {

namespace {

constexpr std::uint64_t SLOT_BYTES = sizeof(EvaluationHashEntry);
constexpr std::uint64_t MAX_TABLE_BYTES = std::uint64_t{1} << 47;

}  // namespace

EVALUATION_HASH_TABLE::EVALUATION_HASH_TABLE() {
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

EVALUATION_HASH_TABLE::~EVALUATION_HASH_TABLE() {
  std::free(slots_);
}

bool EVALUATION_HASH_TABLE::Resize(std::uint64_t bytes) {
  // 1.-2. The slot count: the largest power of two not above bytes / 16.
  const std::uint64_t n = std::max(bytes, MINIMUM_BYTES) / SLOT_BYTES;
  const std::uint64_t slots =
      std::max(std::uint64_t{1} << ZoraxBasic::HighestSquare(n), MINIMUM_SLOTS);
  // 3. The new array. A size beyond 64 bits, or beyond the 128 TiB of user
  // address space of x86-64, cannot be allocated and fails without asking.
  if (slots > MAX_TABLE_BYTES / SLOT_BYTES) return false;
  void* memory = std::malloc(static_cast<std::size_t>(slots * SLOT_BYTES));
  if (memory == nullptr) return false;
  // 4. Install it empty.
  std::free(slots_);
  slots_ = static_cast<EvaluationHashEntry*>(memory);
  mask_ = slots - 1;
  Clear();
  return true;
}

void EVALUATION_HASH_TABLE::Clear() {
  if (slots_ != nullptr) std::memset(static_cast<void*>(slots_), 0, SizeInBytes());
}

std::uint64_t EVALUATION_HASH_TABLE::NumberOfSlots() const {
  return mask_ + 1;
}

std::uint64_t EVALUATION_HASH_TABLE::NumberOfFreeSlots() const {
  if (slots_ == nullptr) return NumberOfSlots();
  std::uint64_t free_slots = 0;
  for (std::uint64_t i = 0; i <= mask_; ++i) free_slots += slots_[i].key == 0;
  return free_slots;
}

std::uint64_t EVALUATION_HASH_TABLE::SlotSize() const {
  return SLOT_BYTES;
}

std::string EVALUATION_HASH_TABLE::Name() const {
  return "evaluation hashtable";
}

int EVALUATION_HASH_TABLE::Probe(std::uint64_t key, int bound) const {
  if (slots_ == nullptr) return EVAL_MISS;
  const EvaluationHashEntry& slot = slots_[key & mask_];
  if (slot.key != key) return EVAL_MISS;
  return slot.score < bound ? EVAL_BELOW : EVAL_AT_LEAST;
}

void EVALUATION_HASH_TABLE::Store(const EvaluationHashEntry& entry) {
  slots_[entry.key & mask_] = entry;
}

}  // namespace ZoraxEvaluation
