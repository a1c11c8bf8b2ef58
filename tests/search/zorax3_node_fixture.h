// A search-wide state of a driver that never searched, for tests of single
// nodes and helpers on the calling thread.
#pragma once

#include <memory>

#include "board/board.h"
#include "search/search.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/worker_id_pool.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxTest {

struct Zorax3NodeFixture {
  ZoraxSearch::Search search{ZoraxSearch::CreateDefaultSearchAlgorithm()};
  std::shared_ptr<ZoraxSearch::Communication_SearchDriver_AbstractSearchAlg> channels =
      std::make_shared<ZoraxSearch::Communication_SearchDriver_AbstractSearchAlg>();
  std::unique_ptr<ZoraxSearch::Zorax3Search::Zorax3SearchAlg> root;
  std::unique_ptr<ZoraxSearch::Zorax3Search::SearchWideState> state;

  Zorax3NodeFixture() {
    // The channels are set on the algorithm before root is constructed from it.
    search.GetAlgorithm().SetCommunication(channels);
    root = std::make_unique<ZoraxSearch::Zorax3Search::Zorax3SearchAlg>(search.GetAlgorithm());
    // The search-wide state is built on *root with fresh, empty tables, so it refers to root and
    // must not outlive it.
    state = std::make_unique<ZoraxSearch::Zorax3Search::SearchWideState>(
        *root, std::make_shared<ZoraxSearch::Zorax3Search::TranspositionTable>(),
        std::make_shared<ZoraxSearch::Zorax3Search::WorkerPawnTables>(),
        std::make_shared<ZoraxSearch::Zorax3Search::WorkerEvaluationTables>(), 8);
  }
  ~Zorax3NodeFixture() {
    // The state goes first because it was built with a reference to root.
    state.reset();
    root.reset();
  }

  // This is the worker state of the calling thread, so it should be called from the thread that
  // runs the node.
  ZoraxSearch::Zorax3Search::WorkerState& Worker() { return state->GetCurrentWorkerState(); }
  ZoraxSearch::Zorax3Search::SharedState Context(int depth = 1) {
    // Depth defaults to 1; SplitIterations passes 6.
    return ZoraxSearch::Zorax3Search::SharedState{state.get(), depth};
  }
};

inline BOARD Board(const char* fen) {
  BOARD board;
  board.SetFEN(fen);
  return board;
}

}  // namespace ZoraxTest
