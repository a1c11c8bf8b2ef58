// Static exchange evaluation and the move-ordering scores built on it.
//
// All functions evaluate on the position before the move and make no move.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"

// Exchange value of a PieceType (king 32767).
inline constexpr int exchange_value[7] = {0, 100, 305, 315, 500, 1020, 32767};

// Ordering bonus of a move's promotion type: knight 205 .. queen 920.
inline constexpr int promotion_bonus[7] = {0, 0, 205, 215, 400, 920, 0};

// Plays out every capture on the move's destination, least valuable attacker
// first, and returns the balance from the side to move's view (positive =
// gain). The move need not be a capture. attackers receives every piece of
// either colour that took or could take part in the exchange (x-ray sliders
// included), the moving piece excepted.
int StaticExchangeEvaluation(Move move, const BOARD& board, SquareSet& attackers);

// The best exchange that the moved piece threatens from its destination
// against an enemy piece other than the king; 0 when it is below 11.
int CaptureThreatAfterMove(Move move, const BOARD& board);

// Ordering score: exchange result plus promotion bonus, with the capture
// threat of checking moves added where the checker is safe.
int MoveOrderingScore(const BOARD& board, Move move);

// Recent ordering scores of one search worker (used by its thread alone).
class SeeCache {
 public:
  static constexpr int SIZE = 4096;

  // key = 3 * move + position key (wrapping); a cleared entry is all zero.
  // 16 bytes: key 8, move 4, score 2, padding 2.
  struct Entry {
    std::uint64_t key;
    std::uint32_t move;
    std::int16_t score;
  };
  static_assert(sizeof(Entry) == 16, "SeeCache entry layout");

  // Every entry to zero; needed before first use.
  void Clear();
  // MoveOrderingScore of the move, from the entry when it holds this key and
  // move, else computed and stored in place of the entry.
  int Lookup(const BOARD& board, Move move);

 private:
  Entry entries[SIZE];
};

// Sorts move words that carry their score in bits 23-31, larger unsigned
// words first: a gap-3 insertion pass (for 4 or more words), then a plain
// insertion sort.
void SortMovesByScore(Move* first, Move* last);
