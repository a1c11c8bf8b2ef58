// The root of the parallel search. The request-handler thread builds one per
// search and hands it the driver's requests, each about one root move: its
// exact value (found by bisection over null-window root tests) or whether it
// reaches a test value. The principal variation is read back from the
// transposition table.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "search/abstract_search_alg.h"
#include "search/score_window.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class TranspositionTable;
struct SharedState;

class Zorax3SearchAlg {
 public:
  // Raised by the nodes when the driver's abort flag is set.
  class SearchInterrupted {};

  // Reads the cores and the contempt from the driver and copies the root position.
  explicit Zorax3SearchAlg(AbstractSearchAlg& driver);
  virtual ~Zorax3SearchAlg();
  Zorax3SearchAlg(const Zorax3SearchAlg&) = delete;
  Zorax3SearchAlg& operator=(const Zorax3SearchAlg&) = delete;

  // The exact value of the root move classified against window.
  int FullWindowSearch(const ScoreWindow& window, const ScoreWindow& aspiration_window,
                       Move root_move, SharedState& context,
                       std::vector<Move>& principal_variation);
  // true when the root move does not reach the value that beats v.
  bool TestValueSearch(int v, Move root_move, SharedState& context,
                       std::vector<Move>& principal_variation);
  // +1000000 when the move's value is at least t, else -1000000.
  int RootTest(int t, Move root_move, SharedState& context, std::vector<Move>& principal_variation);
  // Extends the line with the table's moves (legal, no draw, within the ply stack).
  void PrincipalVariationFromTable(const TranspositionTable& table,
                                   std::vector<Move>& principal_variation) const;

  AbstractSearchAlg& GetDriver() const { return driver; }
  std::uint16_t GetCores() const { return cores; }
  int GetContempt() const { return contempt; }
  // The draw score of a node whose side to move is the colour.
  int DrawScore(int colour) const { return colour == 0 ? contempt_for_white : contempt_for_black; }
  // The position of the driver's game copy when the search started.
  const BOARD& RootPosition() const { return root_position; }

  // The abort flag of the current request (the monitor's flag block, taken
  // when the request arrives).
  void SetAbortFlag(const std::atomic<std::uint8_t>* flag) { abort_flag = flag; }
  bool IsAborted() const {
    return abort_flag && (abort_flag->load(std::memory_order_relaxed) & 1) != 0;
  }

 private:
  AbstractSearchAlg& driver;
  std::uint16_t cores;
  std::int16_t contempt;
  std::int16_t contempt_for_white;
  std::int16_t contempt_for_black;
  BOARD root_position;
  const std::atomic<std::uint8_t>* abort_flag = nullptr;
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
