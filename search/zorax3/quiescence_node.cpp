// The quiescence node: the null-window question at depth 0 and below. The
// side to move may stand pat on the static evaluation; otherwise only
// captures, queen promotions and (down to depth -128) checking moves are
// searched, each filtered by the quiescence gate.
#include <algorithm>

#include "bitbases/pawn_bitbases.h"
#include "board/move_generator.h"
#include "foundation/os_dependent.h"
#include "search/zorax3/move_ordering.h"
#include "search/zorax3/search_flags.h"
#include "search/zorax3/search_nodes.h"
#include "search/zorax3/transposition_table.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxSearch {
namespace Zorax3Search {

using ZoraxEvaluation::PositionType;

namespace {

// No score beyond MATE - ply is reachable from a given ply; Run uses this to answer some bounds at
// once.
constexpr int MATE = 32767;

// Holds one node's state for one call of Run. SearchOne and FailLow share table_move, flags, type,
// kind and first_move_searched, which Run sets before the move loop.
class QuiescenceSearch {
 public:
  QuiescenceSearch(SearchState& s_, BOARD& board_, WorkerState& worker_, SharedState& context_)
      : s(s_),
        board(board_),
        worker(worker_),
        context(context_),
        root(context_.search_wide_state->GetRootSearch()),
        table(context_.search_wide_state->GetTranspositionTable()),
        b(s_.bound),
        p(board_.ply),
        kind(s_.kind) {}

  Result Run();

 private:
  int DrawResult() const { return ContemptRule(root.DrawScore(board.side_to_move), b); }
  bool SearchOne(Move m, Result& result);
  Result FailLow();

  SearchState& s;
  BOARD& board;
  WorkerState& worker;
  SharedState& context;
  Zorax3SearchAlg& root;
  TranspositionTable& table;
  // Null window: the node only tells whether its score reaches b, answering b for yes and b - 1
  // for no.
  const int b;
  const int p;
  // After the first move fails low, a kind of 0 becomes -1; each child gets the negation.
  int kind;
  PositionType type = ZoraxEvaluation::ptInvalid;
  Move table_move = INVALID;
  unsigned flags = 0;
  Move first_move_searched = INVALID;
};

Result QuiescenceSearch::Run() {
  // 1. The stand pat below reads the pawn-cache slot too (under the type the
  // parent passed, which is nearly always the node's own).
  table.Prefetch(board.Key());
  worker.evaluator.PrefetchPawnEntry(board, static_cast<PositionType>(s.position_type));
  // 2.
  if (p >= LAST_NODE_PLY) return Result{INVALID, b - 1};
  // 3.
  worker.CountNode();
  worker.history.OnNodeEntered(p);
  // 4.
  if (p - MATE >= b) return Result{INVALID, b};
  if (MATE - p <= b) return Result{INVALID, b - 1};
  // 5.
  if (board.IsDrawByRule()) return Result{INVALID, DrawResult()};
  // 6. No poll here.
  // 7.
  bool type_from_table = false;
  if (s.excluded_move == INVALID) {
    Move m = INVALID;
    PositionType t = ZoraxEvaluation::ptInvalid;
    unsigned f = 0;
    const TTProbeResult r = table.Probe(board, s.depth, b, m, t, f);
    // Only a hit carrying a legal stored move is used. A bound answer returns at once; any other
    // hit seeds the table move, flags and type.
    if (r != ttMiss && m != INVALID && board.IsLegalStoredMove(m)) {
      if (r == ttAtLeastBound) return Result{m, b};
      if (r == ttBelowBound) return Result{m, b - 1};
      table_move = m;
      flags = f;
      type = t;
      type_from_table = true;
    }
  }
  // 8. As the full-width node: a capture or promotion classifies again.
  if (!type_from_table) {
    const PositionType hint = static_cast<PositionType>(s.position_type);
    type = (s.move != INVALID && CapturesOrPromotes(s.move))
               ? ZoraxEvaluation::ClassifyPosition(board, hint)
               : hint;
    // In the opening, this reclassifies when the side that just moved played a quiet move from its
    // back rank with the piece START_PIECE lists for that file; file 3 is skipped.
    if (s.move != INVALID && !CapturesOrPromotes(s.move) && hint == ZoraxEvaluation::ptOpening) {
      static constexpr int START_PIECE[8] = {ROOK, KNIGHT, BISHOP, 0, KING, BISHOP, KNIGHT, ROOK};
      const int from = MoveFrom(s.move);
      const int back_rank = (board.side_to_move ^ 1) == WHITE ? 0 : 7;
      if ((from >> 3) == back_rank && (from & 7) != 3 &&
          MovingPiece(s.move) == START_PIECE[from & 7])
        type = ZoraxEvaluation::ClassifyPosition(board, hint);
    }
  }
  // 9. Bitbases only.
  if (type >= 2) {
    std::int32_t v = 0;
    // Only an answer of 0 from ProbeBitbases counts. Positive scores become v + 1 - p, as in
    // TablebaseProbeGate.
    if (ZoraxBitbases::ProbeBitbases(board, v) == 0) {
      if (v == 0) return Result{INVALID, DrawResult()};
      if (v > 0 && v + 1 - p >= b) return Result{INVALID, b};
      if (v < 0 && v + p < b) return Result{INVALID, b - 1};
    }
  }
  // 10. Stand pat.
  const bool in_check = board.Current().in_check != 0;
  // In check there is no stand pat, and every move is generated below.
  if (!in_check && worker.evaluator.Evaluate(board, b, type) >= b) return Result{INVALID, b};
  // 11. Move loop.
  Result result;
  if (table_move != INVALID) {
    if (SearchOne(table_move, result)) return result;
    // The table move was the only move and it failed low, so the node fails low without
    // generating.
    if (flags & SearchFlags::OnlyOnePossibleMove) return FailLow();
  }
  unsigned mask = GEN_EVERYTHING;
  if (!in_check) {
    // Captures and queen promotions are generated only when b is below 31767, and checks only
    // while depth is -128 or more; the mask may stay 0.
    mask = 0;
    if (b < 31767) mask |= GEN_CAPTURES | GEN_QUEEN_PROMOTIONS;
    if (s.depth >= -128) mask |= GEN_CHECKS;
  }
  MoveListSpace space(worker);
  Move* const first = space.Begin();
  Move* end = nullptr;
  const MoveListClass list_class = GenerateMovesAndClassify(first, board, mask, end);
  space.Commit(end, false);
  if (list_class == STALEMATE) return Result{INVALID, DrawResult()};
  // Mated here: this is a fail high only when b is at or below p - MATE, e.g. b = -32762 at p = 5.
  if (list_class == CHECKMATE) return Result{INVALID, b <= p - MATE ? b : b - 1};
  if (list_class == ONE_MOVE) {
    flags |= SearchFlags::OnlyOnePossibleMove;
    if ((*first & MOVE_BITS) != table_move && SearchOne(*first & MOVE_BITS, result)) return result;
    return FailLow();
  }
  // Returns directly rather than through FailLow, which asserts that some move was searched.
  if (first == end) return Result{INVALID, b - 1};
  const Move killer1 = worker.killers[p][0], killer2 = worker.killers[p][1];
  // Positive depth or check uses the staged picker, never in parallel here; otherwise the one-pass
  // quiescence order is used.
  if (s.depth > 0 || in_check) {
    MoveBatchPicker picker;
    const MoveBatchPicker::Inputs inputs{
        &board,        b,       kind,    false,           type,
        table_move,    killer1, killer2, &worker.history, &worker.see_cache,
        &worker.random};
    for (;;) {
      Move *batch_start = nullptr, *batch_end = nullptr;
      const unsigned batch = picker.NextBatch(first, end, batch_start, batch_end, inputs);
      const bool select = !(batch & IN_ORDER);
      // A batch without IN_ORDER is unsorted: only its highest word is brought forward here, and
      // select is passed to PrepareNextMove.
      if (select && batch_start != batch_end) SelectHighest(batch_start, batch_end);
      for (Move* current = batch_start; current != batch_end; ++current) {
        PrepareNextMove(current + 1, batch_end, select, board, table, worker);
        if (SearchOne(*current & MOVE_BITS, result)) return result;
      }
      if (batch & LAST_BATCH) break;
    }
  } else {
    QuiescenceMoveOrder(first, end, table_move, killer1, killer2, b, board, worker.see_cache);
    if (first != end) SelectHighest(first, end);
    for (Move* current = first; current != end; ++current) {
      PrepareNextMove(current + 1, end, true, board, table, worker);
      if (SearchOne(*current & MOVE_BITS, result)) return result;
    }
  }
  // 14.
  return FailLow();
}

// Returns true, with result set, when m refutes b. A move the gate rejects scores b - 1 without
// being played, yet can still become first_move_searched.
bool QuiescenceSearch::SearchOne(Move m, Result& result) {
  // 12.
  if (first_move_searched == INVALID) first_move_searched = m;
  int score;
  if (!QuiescenceMoveGate(m, s.depth, b, board, type, worker)) {
    score = b - 1;
  } else {
    // The child asks the negated question: bound 1 - b, depth one ply (64) less, and kind negated.
    SearchState child{&s,
                      m,
                      INVALID,
                      static_cast<std::int16_t>(1 - b),
                      type,
                      static_cast<std::int16_t>(s.depth - 64),
                      ChildFlags(s.flags),
                      static_cast<std::int8_t>(-kind)};
    PrefetchChild(board, m, table, worker);
    board.MakeMove(m);
    try {
      score = -QuiescenceNode(child, board, worker, context).score;
    } catch (...) {
      // The board is restored before the exception propagates.
      board.UnmakeMove(m);
      throw;
    }
    board.UnmakeMove(m);
  }
  // 13.
  if (score >= b) {
    // Stored as a lower bound at b unless a move is excluded.
    if (s.excluded_move == INVALID)
      TranspositionBucket::Store(table.BucketOf(board.Key()), board, m, s.depth, true, b, type,
                                 flags, table.Age());
    Move* killers = worker.killers[p];
    // A non-capture becomes killer 1 and pushes the old one to the second slot; repeating killer 1
    // changes nothing.
    if (CapturedPiece(m) == 0 && killers[0] != m) {
      killers[1] = killers[0];
      killers[0] = m;
    }
    if (!IsTactical(m)) worker.history.Update(m, board.side_to_move, s.depth, p);
    result = Result{m, b};
    return true;
  }
  if (kind == 0) kind = -1;
  return false;
}

Result QuiescenceSearch::FailLow() {
  CHECKED_ASSERT(first_move_searched != INVALID, "This assertion may be too strict");
  // The first move searched is stored as the best move of an upper bound b - 1.
  if (s.excluded_move == INVALID)
    TranspositionBucket::Store(table.BucketOf(board.Key()), board, first_move_searched, s.depth,
                               false, b, type, flags, table.Age());
  return Result{first_move_searched, b - 1};
}

}  // namespace

Result QuiescenceNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context) {
  return QuiescenceSearch(node, board, worker, context).Run();
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
