// The pawn cache: the pawn analysis per pawn structure and position type,
// direct-mapped, one per search worker (no locking).
#pragma once

#include <cstdint>
#include <string>

#include "evaluation/pawn_hash_entry.h"
#include "evaluation/position_type.h"
#include "evaluation/slot_array.h"
#include "foundation/monitored_sequential_hashtable.h"

namespace ZoraxEvaluation {

class PAWN_HASH_TABLE : public MonitoredSequentialHashtable {
 public:
  static constexpr std::uint64_t MINIMUM_BYTES = 7168;
  static constexpr std::uint64_t MINIMUM_SLOTS = 64;

  // A table of the minimum size; throws std::bad_alloc when that fails.
  PAWN_HASH_TABLE();
  ~PAWN_HASH_TABLE() override;

  // slots = the largest power of two not above (max(bytes, 7168) / 16) / 7,
  // at least 64. False, with the table unchanged, when the memory is not there.
  bool Resize(std::uint64_t bytes) override;
  void Clear() override;
  std::uint64_t NumberOfSlots() const override;
  // Slots whose key is 0.
  std::uint64_t NumberOfFreeSlots() const override;
  std::uint64_t SlotSize() const override;
  std::string Name() const override;

  // On a hit (same key and type) restores the entry into the work area, sets
  // pawn_entry_hit and returns true; otherwise clears pawn_entry_hit and
  // returns false.
  bool Probe(std::uint64_t pawn_key, PositionType type, EvaluationWorkArea& work,
             SquareSet white_pawns, SquareSet black_pawns) const;
  // Overwrites the entry's slot.
  void Store(const PawnHashEntry& entry);
  // Asks the processor to bring the slot of a pawn key under a type into the
  // cache (a hint only). A slot is 112 bytes and spans two or three lines.
  void Prefetch(std::uint64_t pawn_key, PositionType type) const {
    if (!slots_.Allocated()) return;
    const char* slot = reinterpret_cast<const char*>(&slots_[SlotIndex(pawn_key, type)]);
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + 64);
    __builtin_prefetch(slot + sizeof(PawnHashEntry) - 1);
  }

  // The slot of a pawn key under a type: (key XOR class key of type) AND mask.
  std::uint64_t SlotIndex(std::uint64_t pawn_key, PositionType type) const;

 private:
  SlotArray<PawnHashEntry> slots_;
};

// The class key of a position type (0..18): the key of the black king on the
// square numbered by the type.
std::uint64_t PositionTypeClassKey(PositionType type);

}  // namespace ZoraxEvaluation
