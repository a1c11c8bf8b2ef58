// SEARCH: the single-threaded alpha-beta search of the serial family. Every
// request about a root move is answered by a sequence of null-window
// searches of the move's subtree; the search keeps its own transposition
// table, pawn and evaluation caches, killer moves and history table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/user_board.h"
#include "evaluation/evaluation_hash_table.h"
#include "evaluation/pawn_hash_table.h"
#include "search/serial/pure_search_alg.h"
#include "search/serial/serial_search_state.h"
#include "search/serial/serial_transposition_table.h"

namespace ZoraxSearch {

class SEARCH : public PureSearchAlg {
 public:
  // A root move with the line found for it.
  struct RootMoveRecord {
    Move move;
    std::vector<Move> principal_variation;
  };

  SEARCH();
  ~SEARCH() override;

  // Declares "/zorax#2/search/trans" (at least 512 KiB, else the budget),
  // "/zorax#2/eval/pawn" and "/zorax#2/eval/cache" under the scope.
  void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) override;
  // Keeps the three tables (an empty owner when a class does not match).
  void FetchHashtables(HashtableScope& scope) override;
  // Ages the tables and prepares the state for the game's current position.
  // Throws std::logic_error when the tables were not fetched.
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override;
  std::int32_t SearchFullWindow(const ScoreWindow& window, const ScoreWindow& aspiration_window,
                                Move move, int depth,
                                std::vector<Move>& principal_variation) override;
  // FAIL_LOW_VALUE when the move's value is at most the bound.
  std::int32_t SearchNullWindow(int bound, Move move, int depth,
                                std::vector<Move>& principal_variation) override;
  // Stores the contempt when it changes: the evaluator's draw score follows
  // and the transposition table and evaluation cache are cleared.
  void SetContempt(std::int16_t contempt) override;
  // Always clears the transposition table and the evaluation cache.
  void SetPersonality(std::int16_t personality) override;

  // For the node search.
  bool AbortRequested() const { return IsAbortRequested(); }
  // Sends the node count since the last report and resets it.
  void SendStatistics();

  int GetStoredContempt() const { return contempt; }
  const std::shared_ptr<Zorax2::TRANSPOSITION_TABLE>& GetTranspositionTable() const {
    return transposition_table;
  }
  Zorax2::SerialSearchState& GetState() { return *state; }

 protected:
  // A value at least the bound is a value above bound - 1.
  bool ReachesBound(int bound, Move move, int depth,
                    std::vector<Move>& principal_variation) override;

 private:
  RootMoveRecord& FindRootMove(Move move);
  // Prepares the state for one request on the calling thread.
  void BeginRequest(int depth, bool full_window);
  // true when the move's value is at most b.
  bool TestRootMove(RootMoveRecord& record, ZoraxEvaluation::PositionType type, int b, int depth);
  // The move's value within [lower, upper], starting the tests at s.
  int SearchRootMove(RootMoveRecord& record, ZoraxEvaluation::PositionType type, int depth,
                     int lower, int upper, int s);
  // One test of the root move against bound_for_opponent at the child.
  int SearchRootChild(RootMoveRecord& record, ZoraxEvaluation::PositionType type, int depth,
                      int child_bound);
  // Stores the line in the table where positions have no entry yet.
  void SeedPrincipalVariation(const std::vector<Move>& line);
  // The record's line: row 0 of the principal variations, then the moves
  // the table holds.
  void ExtractPrincipalVariation(RootMoveRecord& record);
  // The evaluator's draw score from the contempt (white's view).
  void ApplyDrawScore();

  std::shared_ptr<Zorax2::TRANSPOSITION_TABLE> transposition_table;
  std::shared_ptr<ZoraxEvaluation::PAWN_HASH_TABLE> pawn_cache;
  std::shared_ptr<ZoraxEvaluation::EVALUATION_HASH_TABLE> evaluation_cache;
  UserBoard game;
  // The root position of the current search.
  BOARD root;
  int contempt = 0;
  int request_depth = 1;
  bool full_window = false;
  std::vector<RootMoveRecord> root_moves;
  std::unique_ptr<Zorax2::SerialSearchState> state;
};

}  // namespace ZoraxSearch
