// Reference members of the serial family: a plain negamax search of the
// whole tree with the exact static score at the leaves, and a base whose
// full-window search bisects over null-window searches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"
#include "evaluation/evaluator.h"
#include "search/serial/pure_search_alg.h"

namespace ZoraxSearch {

class MinimaxSearchAlg : public PureSearchAlg {
 public:
  MinimaxSearchAlg();
  ~MinimaxSearchAlg() override;

  // No shared tables.
  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override;
  // The negamax value of the move to the depth, classified against the
  // window; the aspiration window is not used.
  std::int32_t SearchFullWindow(const ScoreWindow& window, const ScoreWindow& aspiration_window,
                                Move move, int depth,
                                std::vector<Move>& principal_variation) override;
  // Passes a value equal to the bound.
  std::int32_t SearchNullWindow(int bound, Move move, int depth,
                                std::vector<Move>& principal_variation) override;

 private:
  // The score of the board's position from the side to move's view.
  int Negamax(int remaining_depth);
  // Sends the node count as UPDATE_SEARCHED_NODES and resets it.
  void ReportNodes();

  std::unique_ptr<ZoraxEvaluation::EvaluatorWithOwnTables> evaluator;

 protected:
  // The position being searched, and the root it returns to after an
  // interrupted or failed request. StartSearch sets both at ply 0; a
  // subclass may start the requests deeper in the ply stack.
  BOARD board;
  BOARD root;

 private:
  std::uint64_t node_count = 0;
  int depth = 1;
};

// A full-window search by bisection over the null-window searches of a
// subclass: lo and hi start at -32767 and 32767 and meet at the value.
class PureMTDSearchAlg : public PureSearchAlg {
 public:
  std::int32_t SearchFullWindow(const ScoreWindow& window, const ScoreWindow& aspiration_window,
                                Move move, int depth,
                                std::vector<Move>& principal_variation) override;
};

}  // namespace ZoraxSearch
