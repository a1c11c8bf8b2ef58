/*
 * Caches pawn-structure analysis in a direct-mapped, power-of-two table of 112-byte slots. A slot
 * index is the pawn key XORed with a per-type class key and masked, so one structure under
 * different position types usually lands in different slots. Probe restores only when both key and
 * type match, and Store overwrites without comparing ages.
 */
#include "evaluation/pawn_hash_table.h"

#include <algorithm>
#include <new>

#include "board/board_tables.h"

namespace ZoraxEvaluation {

namespace {

constexpr std::uint64_t SLOT_BYTES = sizeof(PawnHashEntry);

// The largest power of two not above n (n >= 1).
std::uint64_t LargestPowerOfTwoNotAbove(std::uint64_t n) {
  // The highest set bit gives the power. n is never 0 here, because Resize passes at least 7168 /
  // 112 = 64.
  return std::uint64_t{1} << ZoraxBasic::HighestSquare(n);
}

}  // namespace

std::uint64_t PositionTypeClassKey(PositionType type) {
  return board_tables.zobrist_piece_square[type][0];
}

PAWN_HASH_TABLE::PAWN_HASH_TABLE() {
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

PAWN_HASH_TABLE::~PAWN_HASH_TABLE() = default;

bool PAWN_HASH_TABLE::Resize(std::uint64_t bytes) {
  // The slot count: (bytes / 16) / 7 is bytes / 112.
  const std::uint64_t n = (std::max(bytes, MINIMUM_BYTES) / 16) / 7;
  return slots_.Allocate(std::max(LargestPowerOfTwoNotAbove(n), MINIMUM_SLOTS));
}

void PAWN_HASH_TABLE::Clear() {
  slots_.Clear();
}

std::uint64_t PAWN_HASH_TABLE::NumberOfSlots() const {
  return slots_.Count();
}

std::uint64_t PAWN_HASH_TABLE::NumberOfFreeSlots() const {
  return slots_.FreeCount();
}

std::uint64_t PAWN_HASH_TABLE::SlotSize() const {
  return SLOT_BYTES;
}

std::string PAWN_HASH_TABLE::Name() const {
  return "pawn hashtable";
}

std::uint64_t PAWN_HASH_TABLE::SlotIndex(std::uint64_t pawn_key, PositionType type) const {
  return (pawn_key ^ PositionTypeClassKey(type)) & slots_.Mask();
}

bool PAWN_HASH_TABLE::Probe(std::uint64_t pawn_key, PositionType type, EvaluationWorkArea& work,
                            SquareSet white_pawns, SquareSet black_pawns) const {
  const PawnHashEntry& slot = slots_[SlotIndex(pawn_key, type)];
  // A slot holding the same structure under another type counts as a miss.
  if (slot.key != pawn_key || slot.type != type) {
    work.pawn_entry_hit = false;
    return false;
  }
  UnpackPawnEntry(slot, work, white_pawns, black_pawns);
  work.pawn_entry_hit = true;
  return true;
}

void PAWN_HASH_TABLE::Store(const PawnHashEntry& entry) {
  slots_.Store(SlotIndex(entry.key, static_cast<PositionType>(entry.type)), entry);
}

}  // namespace ZoraxEvaluation
