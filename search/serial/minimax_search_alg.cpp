/*
 * Implements a reference negamax search and a bisection base class. StartSearch copies the game's
 * current board into both the working board and root. Each root request makes the move and
 * recurses through every legal move down to the exact static score. Node counts are sent to the
 * driver in batches. PureMTDSearchAlg finds a value by repeated null-window searches of a
 * subclass.
 */
#include "search/serial/minimax_search_alg.h"

#include <algorithm>
#include <stdexcept>

#include "board/move_generator.h"
#include "board/user_board.h"
#include "evaluation/position_type.h"
#include "search/search_info.h"

namespace ZoraxSearch {

using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::ptInvalid;

namespace {

// The node count of a minimax search; nothing in the system sends it.
class UpdateInfo : public ASA_TO_SD::ExtendedSearchInfoUpdate {
 public:
  explicit UpdateInfo(std::uint64_t count) : nodes(count) {}
  std::uint64_t nodes;
};

class MinimaxSearchInfo : public SearchInfo {
 public:
  using SearchInfo::SearchInfo;
  std::shared_ptr<SearchInfo> Clone() const override {
    return std::shared_ptr<SearchInfo>(new MinimaxSearchInfo(*this));
  }
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) override {
    // Updates of any other kind are ignored; the nodes land in the counter of the current depth.
    if (const auto* info = dynamic_cast<const UpdateInfo*>(&update))
      AddNodeCount(info->nodes, GetDepth());
  }

 private:
  MinimaxSearchInfo(const MinimaxSearchInfo& other) = default;
};

constexpr int MATED = -32767;
// A node at this ply index cannot make a move: the board's ply stack ends.
constexpr int LAST_PLY = BOARD::PLY_RECORDS - 1;

}  // namespace

MinimaxSearchAlg::MinimaxSearchAlg()
    : evaluator(std::make_unique<ZoraxEvaluation::EvaluatorWithOwnTables>()) {}

MinimaxSearchAlg::~MinimaxSearchAlg() = default;

std::shared_ptr<SearchInfo> MinimaxSearchAlg::StartSearch(const SearchRequest& request,
                                                          const UserBoard& game,
                                                          const RootMoveList& root_moves) {
  board = game.CurrentBoard();
  // Kept so that a request cut short by an exception can restore the working board.
  root = board;
  node_count = 0;
  depth = 1;
  return std::make_shared<MinimaxSearchInfo>(request, game, root_moves);
}

void MinimaxSearchAlg::ReportNodes() {
  // The depth is sent in 8 bits.
  PostToDriver(ASA_TO_SD::UPDATE_SEARCHED_NODES,
               new SearchedNodesUpdate{node_count, std::uint8_t(depth)});
  node_count = 0;
}

std::int32_t MinimaxSearchAlg::SearchFullWindow(const ScoreWindow& window, const ScoreWindow&,
                                                Move move, int request_depth,
                                                std::vector<Move>& principal_variation) {
  // 1.
  depth = request_depth;
  if (board.ply >= LAST_PLY) throw std::length_error("no ply left for the root move");
  if (!board.IsLegalMove(move)) throw std::invalid_argument("not a legal root move");
  int value;
  try {
    board.MakeMove(move);
    // Negamax scores from the side that moves after the root move, so the value is negated.
    value = -Negamax(request_depth - 1);
    board.UnmakeMove(move);
  } catch (...) {
    // The interrupted path stays off the board for the next request.
    board = root;
    throw;
  }
  // 2.
  ReportNodes();
  // 3.
  principal_variation.assign(1, move);
  // 4.
  return ClassifyAgainstWindow(value, window);
}

std::int32_t MinimaxSearchAlg::SearchNullWindow(int bound, Move move, int request_depth,
                                                std::vector<Move>& principal_variation) {
  depth = request_depth;
  // The window is one point wide and ends at the bound.
  const ScoreWindow window{bound - 1, bound};
  const std::int32_t result =
      SearchFullWindow(window, window, move, request_depth, principal_variation);
  ReportNodes();
  principal_variation.assign(1, move);
  return result;
}

int MinimaxSearchAlg::Negamax(int remaining_depth) {
  // 1.
  if (++node_count > 999) {
    if (IsAbortRequested()) throw SearchInterrupted();
    ReportNodes();
  }
  // 2.
  if (board.IsDrawByRule()) return 0;
  // 3. The ply limit, before any move is made.
  if (board.ply >= LAST_PLY) return MATED;
  const bool in_check = board.Current().in_check != 0;
  // 4.
  if (remaining_depth <= 0 && !in_check)
    return evaluator->EvaluateExact(board, ClassifyPosition(board, ptInvalid));
  // 5.
  Move moves[MAX_MOVES + 1];
  const Move* end = GenerateLegalMoves(moves, board, GEN_EVERYTHING);
  // A checkmate at ply 3 scores -32764 and one at ply 5 scores -32762, so the mated side prefers
  // the later mate. A stalemate scores 0.
  if (end == moves) return in_check ? board.ply - 32767 : 0;
  // 6.
  int best = MATED;
  for (const Move* m = moves; m < end; ++m) {
    board.MakeMove(*m);
    const int value = -Negamax(remaining_depth - 1);
    board.UnmakeMove(*m);
    best = std::max(best, value);
  }
  return best;
}

std::int32_t PureMTDSearchAlg::SearchFullWindow(const ScoreWindow& window, const ScoreWindow&,
                                                Move move, int depth,
                                                std::vector<Move>& principal_variation) {
  // 1.
  principal_variation.clear();
  int lo = -32767;
  int hi = 32767;
  // 2.
  while (lo != hi) {
    int mid = (lo + hi) / 2;
    // Without this, lo = 5 and hi = 6 would give mid 5 and never progress.
    if (mid == lo) mid = lo + 1;
    // A fail high shows the value is at least mid; any other result puts it below mid. Each step
    // halves the range, so about 16 searches meet at the value.
    if (SearchNullWindow(mid, move, depth, principal_variation) == FAIL_HIGH_VALUE)
      lo = mid;
    else
      hi = mid - 1;
  }
  // 3.
  return ClassifyAgainstWindow(lo, window);
}

}  // namespace ZoraxSearch
