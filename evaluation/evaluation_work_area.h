// The evaluation work area: the one scratch record of an evaluator that every
// evaluation term reads and writes, and the operations that fill its
// always-computed part (pawn maps, file flags, king wings, bishop pairs).
//
// The record is cleared to zero before every evaluation (Clear), so every
// field below starts at 0 / false / empty, except pawn_score, which starts at
// the packed zero. It holds nothing between evaluations and is never
// allocated: it lives inside its evaluator.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "evaluation/packed_score.h"

namespace ZoraxEvaluation {

// Wings: 0 queen side, 1 king side, 2 centre.
constexpr int QUEEN_SIDE_WING = 0;
constexpr int KING_SIDE_WING = 1;
constexpr int CENTRE_WING = 2;
constexpr int WING_COUNT = 3;

// Wing of a king by its file: a, b -> queen side; c..f -> centre; g, h -> king side.
constexpr std::uint8_t KING_WING_OF_FILE[8] = {0, 0, 2, 2, 2, 2, 1, 1};
// Wing of a piece by its file: a..c -> queen side; d, e -> centre; f..h -> king side.
constexpr std::uint8_t PIECE_WING_OF_FILE[8] = {0, 0, 0, 2, 2, 1, 1, 1};

// Capacities of the per-colour lists. A position that set-up accepts as valid
// holds at most 14 pawns of one colour (the validity rule counts 14, so
// promoted pieces may stand beside them), and at most 62 pieces of one kind
// (every square but the two kings' squares; promotions are unlimited).
constexpr int MAX_LISTED_PAWNS = 14;
constexpr int MAX_LISTED_PIECES = 62;

// Per-colour pawn fields. The black record mirrors the white one ("ahead" is
// towards rank 1 for black).
struct PawnFields {
  SquareSet passed_pawns;
  std::uint8_t passed_count;
  // Listed pawns: their number and their squares in ascending order.
  std::uint8_t pawn_count;
  std::uint8_t pawn_squares[MAX_LISTED_PAWNS];
  SquareSet pawn_attacks;
  SquareSet pawn_attacks_once;
  SquareSet pawn_attacks_twice;
  // Attacked by this colour's pawns and not by the enemy's, or attacked
  // twice where the enemy attacks once.
  SquareSet pawn_controlled;
  SquareSet defended_pawns;
  SquareSet blocked_pawns;
  SquareSet stopped_pawns;
  SquareSet phalanx_pawns;
  SquareSet doubled_pawns;
  std::uint8_t file_pawn_counts[8];
  SquareSet advance_spans;
  SquareSet span_attacks;
  SquareSet isolated_pawns;
  SquareSet backward_pawns;
  SquareSet home_backward_pawns;
  // The most advanced passed pawn of each file, and its rank per file.
  SquareSet passer_squares;
  std::uint8_t passer_ranks[8];
  SquareSet far_blocked_pawns;
  SquareSet weak_pawns;
};

// A pawn majority on one wing (one record for both colours).
struct WingMajority {
  // 0 no majority, 1 white holds it, 2 black.
  std::uint8_t side;
  std::uint8_t files_held;
  std::uint8_t opposing_pawns;
  // Files of the zone, bit f for file f: queen side a..k, king side k..h.
  std::uint8_t zone;
};

constexpr int QUEEN_SIDE_MAJORITY = 0;
constexpr int KING_SIDE_MAJORITY = 1;

// Per-colour piece fields.
struct PieceFields {
  bool bishop_pair;
  std::int32_t king_wing;
  SquareSet minor_attacks;
  SquareSet attacks_before_queens;
  // The king's neighbourhood, then every square a pawn or piece of this
  // colour attacks, OR-ed in term by term.
  SquareSet attacked_squares;
};

// The knights of one colour in the order the knight terms met them.
struct KnightList {
  std::uint8_t count;
  std::uint8_t squares[MAX_LISTED_PIECES];
};

// King-safety data of one king.
struct KingSafetyFields {
  SquareSet near_defenders;
  SquareSet king_attackers;
  std::int16_t attack_weight;
  std::int16_t cover_weight;
  std::uint8_t open_rank2_files;
  std::uint8_t open_rank3_files;
  float cover_factor;
  float attack_factor;
};

// The pawn structure's contributions to one colour's wing_attack and
// wing_defence counters, per wing.
struct WingCounters {
  std::int16_t attack[WING_COUNT];
  std::int16_t defence[WING_COUNT];
};

// Per-colour arrays are indexed by WHITE and BLACK.
struct EvaluationWorkArea {
  PawnFields pawns[2];
  // Pawns of either colour whose next square ahead holds a pawn.
  SquareSet stacked_or_rammed;
  // 1..15, grows as the pawn structure opens.
  std::uint8_t closedness;
  WingMajority wing_majority[2];
  // Bit f set when the colour has no pawn on file f, and their number.
  std::uint8_t pawnless_files[2];
  std::uint8_t pawnless_file_count[2];
  // The only file without pawns of either colour, else 255.
  std::uint8_t open_file;
  PieceFields pieces[2];
  KnightList knight_lists[2];
  // Game phase: 0 full material .. 1 little material.
  float phase;
  // End-game-growing bonuses that the middle-game evaluator scales by phase.
  std::int16_t phase_scaled_bonus;
  KingSafetyFields king_safety[2];
  std::int16_t wing_attack[2][WING_COUNT];
  std::int16_t wing_defence[2][WING_COUNT];
  // The cached pawn data below and the cached sets above came from the pawn cache.
  bool pawn_entry_hit;
  PackedScore pawn_score;
  std::int16_t endgame_pawn_score;
  WingCounters wing_counters[2];

  // Zero every field, then pawn_score = the packed zero.
  void Clear();
};

// Fills the always-computed pawn maps of both colours (attacks, control,
// defended, blocked, stopped, phalanx, doubled pawns, file counts,
// stacked_or_rammed) and ORs the pawn attacks into attacked_squares. When the
// pawn data did not come from the pawn cache, also computes the cached pawn
// sets (spans, span attacks, isolated and backward pawns, wing majorities,
// closedness).
void ComputePawnMaps(EvaluationWorkArea& work, const BOARD& board);

// Fills pawnless_files, pawnless_file_count and open_file.
void ComputeFileFlags(EvaluationWorkArea& work, const BOARD& board);

// Fills both king_wing fields and starts both attacked_squares with the
// king's neighbourhood.
void ComputeKingWings(EvaluationWorkArea& work, const BOARD& board);

// Fills both bishop_pair fields: bishops on a light and on a dark square.
void ComputeBishopPairs(EvaluationWorkArea& work, const BOARD& board);

}  // namespace ZoraxEvaluation
