// Move ordering and pruning helpers of the parallel search: the staged
// MoveBatchPicker, the one-pass QuiescenceMoveOrder, the QuiescenceMoveGate and
// the TablebaseProbeGate.
//
// Order keys are 9-bit numbers in bits 23-31 of the move word (bits 0-22
// hold the Move), so that words compared as unsigned numbers sort by key.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "board/static_exchange.h"
#include "evaluation/position_type.h"
#include "foundation/random.h"
#include "search/zorax3/history_table.h"
#include "search/zorax3/search_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class WorkerState;

inline constexpr Move MOVE_BITS = 0x7fffff;
inline constexpr Move WithKey(Move move, int key) {
  return (move & MOVE_BITS) | (Move(key) << 23);
}
inline constexpr int KeyOf(Move word) {
  return int(word >> 23);
}
// A capture, a promotion or a check (bits 15-22).
inline constexpr bool IsTactical(Move move) {
  return (move & 0x7f8000) != 0;
}
// Captures and promotes nothing (bits 15-20).
inline constexpr bool CapturesOrPromotes(Move move) {
  return (move & 0x1f8000) != 0;
}

// Ordering numbers.
int CaptureBonus(int captured_piece);
int CheckBonus(int check_bits, int bound);
int ExchangeTerm(int exchange_value);
// The static ordering value of a quiet move's piece on a square: set A for
// ptOpening and ptMiddlegame, set B otherwise; squares from white's view.
int StaticSquareValue(bool set_a, int piece, int square);
int StaticPieceByte(bool set_a, int piece);

// Flags of a batch.
enum BatchFlags : unsigned { LAST_BATCH = 1, IN_ORDER = 2, MAY_SPLIT = 4 };

// The staged move picker of one node (lives in the node's frame).
class MoveBatchPicker {
 public:
  struct Inputs {
    const BOARD* board;
    int bound;
    int kind;
    bool parallel;
    ZoraxEvaluation::PositionType type;
    Move table_move;
    Move killer1;
    Move killer2;
    const HistoryTable* history;
    SeeCache* see_cache;
    ZoraxRandom::MersenneGenerator<unsigned long>* random;
  };

  // The next batch [batch_start, batch_end) of the list [first, end); end
  // moves down when the table move is taken out. Returns BatchFlags.
  unsigned NextBatch(Move* first, Move*& end, Move*& batch_start, Move*& batch_end,
                     const Inputs& in);

 private:
  int stage = 0;
  bool batch_mode = false;
  Move* tactical_end = nullptr;
  Move* first_batch_end = nullptr;
  Move* history_end = nullptr;
};

// Keys every move and takes the table move out; the node then takes the
// highest word each time.
void QuiescenceMoveOrder(Move* first, Move*& end, Move table_move, Move killer1, Move killer2,
                         int bound, const BOARD& board, SeeCache& see_cache);

// Whether the quiescence node searches the move.
bool QuiescenceMoveGate(Move move, int depth, int bound, const BOARD& board,
                        ZoraxEvaluation::PositionType type, WorkerState& worker);

// The tablebase score of the node, or -1000000 when the tablebases give no
// answer here.
int TablebaseProbeGate(const BOARD& board, const SearchState& node, int kind,
                       ZoraxEvaluation::PositionType type);

// Takes the highest word of [current, end) to the front (selection).
void SelectHighest(Move* current, Move* end);

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
