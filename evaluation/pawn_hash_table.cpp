#include "evaluation/pawn_hash_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "board/board_tables.h"

namespace ZoraxEvaluation {

namespace {

constexpr std::uint64_t SLOT_BYTES = sizeof(PawnHashEntry);
constexpr std::uint64_t MAX_TABLE_BYTES = std::uint64_t{1} << 47;

// The largest power of two not above n (n >= 1).
std::uint64_t LargestPowerOfTwoNotAbove(std::uint64_t n) {
  return std::uint64_t{1} << ZoraxBasic::HighestSquare(n);
}

}  // namespace

std::uint64_t PositionTypeClassKey(PositionType type) {
  return board_tables.zobrist_piece_square[type][0];
}

PAWN_HASH_TABLE::PAWN_HASH_TABLE() {
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

PAWN_HASH_TABLE::~PAWN_HASH_TABLE() {
  std::free(slots_);
}

bool PAWN_HASH_TABLE::Resize(std::uint64_t bytes) {
  // 1.-2. The slot count: (bytes / 16) / 7 is bytes / 112.
  const std::uint64_t n = (std::max(bytes, MINIMUM_BYTES) / 16) / 7;
  const std::uint64_t slots = std::max(LargestPowerOfTwoNotAbove(n), MINIMUM_SLOTS);
  // 3. The new array. A size beyond 64 bits, or beyond the 128 TiB of user
  // address space of x86-64, cannot be allocated and fails without asking.
  if (slots > MAX_TABLE_BYTES / SLOT_BYTES) return false;
  void* memory = std::malloc(static_cast<std::size_t>(slots * SLOT_BYTES));
  if (memory == nullptr) return false;
  // 4. Install it empty.
  std::free(slots_);
  slots_ = static_cast<PawnHashEntry*>(memory);
  mask_ = slots - 1;
  Clear();
  return true;
}

void PAWN_HASH_TABLE::Clear() {
  if (slots_ != nullptr) std::memset(static_cast<void*>(slots_), 0, SizeInBytes());
}

std::uint64_t PAWN_HASH_TABLE::NumberOfSlots() const {
  return mask_ + 1;
}

std::uint64_t PAWN_HASH_TABLE::NumberOfFreeSlots() const {
  if (slots_ == nullptr) return NumberOfSlots();
  std::uint64_t free_slots = 0;
  for (std::uint64_t i = 0; i <= mask_; ++i) free_slots += slots_[i].key == 0;
  return free_slots;
}

std::uint64_t PAWN_HASH_TABLE::SlotSize() const {
  return SLOT_BYTES;
}

std::string PAWN_HASH_TABLE::Name() const {
  return "pawn hashtable";
}

std::uint64_t PAWN_HASH_TABLE::SlotIndex(std::uint64_t pawn_key, PositionType type) const {
  return (pawn_key ^ PositionTypeClassKey(type)) & mask_;
}

bool PAWN_HASH_TABLE::Probe(std::uint64_t pawn_key, PositionType type, EvaluationWorkArea& work,
                            SquareSet white_pawns, SquareSet black_pawns) const {
  const PawnHashEntry& slot = slots_[SlotIndex(pawn_key, type)];
  if (slot.key != pawn_key || slot.type != type) {
    work.pawn_entry_hit = false;
    return false;
  }
  UnpackPawnEntry(slot, work, white_pawns, black_pawns);
  work.pawn_entry_hit = true;
  return true;
}

void PAWN_HASH_TABLE::Store(const PawnHashEntry& entry) {
  slots_[SlotIndex(entry.key, static_cast<PositionType>(entry.type))] = entry;
}

}  // namespace ZoraxEvaluation
