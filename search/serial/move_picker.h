// Staged move ordering of the serial search. Order keys are written into
// bits 23-31 of the move words themselves (9-bit keys, 0..511), so a group
// sorts as unsigned words and needs no side array; groups are sorted only
// when they are reached.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "evaluation/position_type.h"
#include "foundation/random.h"
#include "search/serial/history_table.h"

namespace ZoraxSearch {

using SerialRandom = ZoraxRandom::MersenneGenerator<unsigned long>;

inline constexpr Move MOVE_BITS = 0x7fffff;
// A capture, a promotion or a check bit (bits 15-22).
inline constexpr Move TACTICAL_BITS = 0x7f8000;
inline constexpr bool IsTactical(Move m) {
  return (m & TACTICAL_BITS) != 0;
}
inline constexpr int OrderKey(Move m) {
  return int(m >> 23);
}
inline constexpr Move WithOrderKey(Move m, int key) {
  return (m & MOVE_BITS) | Move(key) << 23;
}

// The ordering state of one node.
class MovePicker {
 public:
  // Results of Next.
  enum Result { MORE = 1, LAST = 2, LAST_SORTED = 3 };
  // Groups: 1 the front (good tactical moves and killers), 2 the other
  // tactical moves, 3 quiet moves with a history count, 4 the other quiet
  // moves; stage 0 before the first call.
  explicit MovePicker(SerialRandom& random) : random(&random) {}

  // The next group of the list to search: [range_begin, range_end). The
  // first call keys the list and takes the hash move out of it (list_end
  // shrinks; the caller searches the hash move itself). Call again until the
  // result is LAST or LAST_SORTED; a range may be empty. mode -1 sorts every
  // group in the first call. Killers equal to the hash move are ignored.
  int Next(Move* list_begin, Move*& list_end, Move*& range_begin, Move*& range_end, int bound,
           Move hash_move, int mode, Move killer1, Move killer2,
           const Zorax2::HistoryTable& history, ZoraxEvaluation::PositionType type,
           const BOARD& board);

  // Keys every move in one pass for the shallow nodes; the hash move is
  // swapped to the last place and the list shortened. The caller picks the
  // highest key each time.
  static void ScoreQuiescenceMoves(SerialRandom& random, Move* list_begin, Move*& list_end,
                                   Move hash_move, Move killer1, Move killer2, int bound,
                                   const BOARD& board);

  // Orders a move list of the position in place (tactical moves by key, then
  // quiet moves by square table with a random tie-break) and clears the key
  // bits again. Returns the number of moves.
  static int SortMoves(Move* first, Move* last, const BOARD& board);

  // The key of a tactical move (256..511) under the bound's check bonuses.
  static int TacticalKey(Move m, int bound, const BOARD& board);
  // The key of a quiet move outside the history group (0..511).
  int QuietKey(Move m, ZoraxEvaluation::PositionType type, const BOARD& board);

 private:
  int stage = 0;
  bool sort_all = false;
  SerialRandom* random;
  // The partition of the list between calls: [begin, front_end) front group,
  // [front_end, tactical_end) other tactical moves, [tactical_end,
  // history_end) history moves, then the other quiet moves.
  Move* front_end = nullptr;
  Move* tactical_end = nullptr;
  Move* history_end = nullptr;
};

// Piece values of the serial search by PieceType.
inline constexpr int serial_piece_value[8] = {0, 100, 305, 315, 500, 1020, 0, 0};
// Coarse values: pawn 0, knight 3, bishop 3, rook 5, queen 9, king 0.
inline constexpr int serial_coarse_value[8] = {0, 0, 3, 3, 5, 9, 0, 0};

}  // namespace ZoraxSearch
