// The slot of the pawn cache: the pawn-structure results of one pawn
// structure under one position type, packed from the work area after a full
// evaluation and restored into it on a hit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "evaluation/evaluation_work_area.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

// Layout (112 bytes, every field aligned to its own width):
//   offset   0  key             u64  pawn key of the position
//   offset   8  type            u8   position type of the entry
//   offset  12  info            u32  wing majorities and closedness:
//       bits  0-1  queen-side side     bits 11-12 king-side side
//       bits  2-4  its files_held      bits 13-15 its files_held
//       bits  5-7  its opposing_pawns  bits 16-18 its opposing_pawns
//       bits  8-10 last file of zone   bits 19-21 first file of zone
//       bits 22-31 closedness
//   offset  16  passed, isolated, backward, home_backward, far_blocked:
//                 u64 each, white and black sets united
//   offset  56  white_spans, black_spans, white_weak, black_weak: u64 each
//   offset  88  eg_score, mg_score, endgame_score: i16 each
//   offset  96  white_attack, white_defence, black_attack, black_defence:
//                 u32 each, the three wing counters of wings 0, 1, 2 in
//                 sign-magnitude form: sign in bits 0 / 10 / 20, magnitude in
//                 bits 1-9 / 11-19 / 21-29 (sign bit 1 = negative); bits 30-31 are 0.
// Entries of types other than ptOpening and ptMiddlegame carry neither the
// score pair nor the counter words; those stay unwritten and are never read.
struct PawnHashEntry {
  std::uint64_t key;
  std::uint8_t type;
  std::uint32_t info;
  std::uint64_t passed;
  std::uint64_t isolated;
  std::uint64_t backward;
  std::uint64_t home_backward;
  std::uint64_t far_blocked;
  std::uint64_t white_spans;
  std::uint64_t black_spans;
  std::uint64_t white_weak;
  std::uint64_t black_weak;
  std::int16_t eg_score;
  std::int16_t mg_score;
  std::int16_t endgame_score;
  std::uint32_t white_attack;
  std::uint32_t white_defence;
  std::uint32_t black_attack;
  std::uint32_t black_defence;
};

static_assert(sizeof(PawnHashEntry) == 112, "a pawn cache slot is 112 bytes");
static_assert(offsetof(PawnHashEntry, info) == 12, "info follows type at its own alignment");
static_assert(offsetof(PawnHashEntry, passed) == 16, "the sets start at offset 16");
static_assert(offsetof(PawnHashEntry, eg_score) == 88, "the scores follow the sets");
static_assert(offsetof(PawnHashEntry, white_attack) == 96, "the counter words end the slot");

// Largest magnitude of a wing counter in its 9-bit field; larger counters are
// stored clamped to it.
constexpr int MAX_PACKED_COUNTER = 511;

// One counter word from the three wing values, each clamped to -511..511.
std::uint32_t PackWingCounters(const std::int16_t (&values)[WING_COUNT]);
// The three wing values of a counter word.
void UnpackWingCounters(std::uint32_t word, std::int16_t (&values)[WING_COUNT]);

// The entry for the work area's pawn data under the pawn key and type. Types
// ptOpening and ptMiddlegame carry every field, other types all but the score
// pair and the counter words (left zero).
PawnHashEntry PackPawnEntry(const EvaluationWorkArea& work, std::uint64_t key, PositionType type);

// Restores the entry's pawn data into the work area, splitting every stored
// union of both colours with each colour's pawns. pawn_score and
// wing_counters are restored only for ptOpening and ptMiddlegame entries;
// for other types they keep what the cleared work area holds.
void UnpackPawnEntry(const PawnHashEntry& entry, EvaluationWorkArea& work, SquareSet white_pawns,
                     SquareSet black_pawns);

}  // namespace ZoraxEvaluation
