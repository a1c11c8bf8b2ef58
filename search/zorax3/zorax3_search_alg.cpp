/*
 * Runs the root search as null-window tests. Each RootTest searches the position after one root
 * move from the opponent's side with bound 1 - t, and reports whether the move reaches t.
 * FullWindowSearch bisects the whole score range with such tests and then extends the variation
 * from the transposition table; TestValueSearch makes a single test.
 */
#include "search/zorax3/zorax3_search_alg.h"

#include "board/user_board.h"
#include "evaluation/position_type.h"
#include "search/zorax3/search_tasks.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/transposition_table.h"

namespace ZoraxSearch {
namespace Zorax3Search {

using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::PositionType;
using ZoraxEvaluation::ptInvalid;

Zorax3SearchAlg::Zorax3SearchAlg(AbstractSearchAlg& driver_)
    : driver(driver_),
      cores(driver_.GetNumberOfCores()),
      contempt(static_cast<std::int16_t>(driver_.GetContempt())),
      contempt_for_white(static_cast<std::int16_t>(driver_.GetContemptFor(0))),
      contempt_for_black(static_cast<std::int16_t>(driver_.GetContemptFor(1))),
      root_position(driver_.GetGame().CurrentBoard()) {}

Zorax3SearchAlg::~Zorax3SearchAlg() = default;

int Zorax3SearchAlg::FullWindowSearch(const ScoreWindow& window, const ScoreWindow&, Move root_move,
                                      SharedState& context,
                                      std::vector<Move>& principal_variation) {
  // 1.-2. Bisection over null-window tests.
  int lo = -32767, hi = 32767;
  // Invariant: the value lies in [lo, hi]. A fail high at mid proves value >= mid, otherwise value
  // <= mid - 1. The first test is at 0, and about 16 tests settle the 65535 values.
  while (lo != hi) {
    int mid = (lo + hi) / 2;
    // Division truncates toward zero, so with lo 5 and hi 6 mid would be 5, and a fail high would
    // leave lo unchanged forever. Bumping mid to 6 ends the loop on either answer.
    if (mid == lo) mid = lo + 1;
    if (RootTest(mid, root_move, context, principal_variation) == FAIL_HIGH_VALUE)
      lo = mid;
    else
      hi = mid - 1;
  }
  // 3.
  PrincipalVariationFromTable(context.search_wide_state->GetTranspositionTable(),
                              principal_variation);
  // 4.
  return ClassifyAgainstWindow(lo, window);
}

bool Zorax3SearchAlg::TestValueSearch(int v, Move root_move, SharedState& context,
                                      std::vector<Move>& principal_variation) {
  // 1.
  const int t = NextTestValue(v, contempt, 0);
  // 2. Nothing beats a mate in one.
  if (t == 32767) {
    principal_variation.assign(1, root_move);
    return true;
  }
  // 3.
  return RootTest(t, root_move, context, principal_variation) == FAIL_LOW_VALUE;
}

// Depth is in 1/64 ply, and the root move has used one ply. At context depth 3 the node gets 128
// and runs as a task; at depth 1 it gets 0 and runs directly.
int Zorax3SearchAlg::RootTest(int t, Move root_move, SharedState& context,
                              std::vector<Move>& principal_variation) {
  // 1.
  BOARD board = root_position;
  // 2.
  const PositionType type = ClassifyPosition(board, ptInvalid);
  // 3. The position after the root move, seen from the opponent: its bound
  // 1 - t asks whether the root move reaches t.
  SearchState node{nullptr,
                   root_move,
                   INVALID,
                   static_cast<std::int16_t>(1 - t),
                   type,
                   static_cast<std::int16_t>(64 * context.depth - 64),
                   ROOT_NODE_FLAGS,
                   0};
  // 4.
  const Result result =
      node.depth >= 64 ? RunRootTask(node, context, board) : RunRootDirectly(node, context, board);
  // 5.
  principal_variation.assign(1, root_move);
  // The reply is appended only when the search returned one.
  if (result.move != INVALID) principal_variation.push_back(result.move);
  // 6.
  return result.score == -t ? FAIL_HIGH_VALUE : FAIL_LOW_VALUE;
}

// Replays the given variation on a copy of the root position, then follows the stored moves.
// Nothing is added when the variation is longer than 78 moves or the board's ply passes 78.
void Zorax3SearchAlg::PrincipalVariationFromTable(const TranspositionTable& table,
                                                  std::vector<Move>& principal_variation) const {
  // 1.
  BOARD board = root_position;
  // 2.
  if (principal_variation.size() > 78) return;
  // 3.
  for (Move move : principal_variation) {
    board.MakeMove(move);
    // A variation that reaches a draw by rule is left as it is.
    if (board.IsDrawByRule()) return;
  }
  // 4.
  if (board.ply > 78) return;
  // 5.
  for (;;) {
    const Move move = table.GetStoredMove(board);
    // GetStoredMove returns only moves that are legal on this board; a miss ends the variation.
    if (move == INVALID) return;
    principal_variation.push_back(move);
    board.MakeMove(move);
    // The ply cap bounds the loop even when the stored moves lead round in a cycle.
    if (board.ply > 78 || board.IsDrawByRule()) return;
  }
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
