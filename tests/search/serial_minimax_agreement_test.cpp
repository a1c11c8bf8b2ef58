// Minimax against the parallel search, both through the real driver: the
// same exact root values for small trees at low depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/abstract_search_alg.h"
#include "serial_test_support.h"

namespace serial_test {
namespace {

// The parallel search on one core, its tables in a controller of its own:
// it declares the pawn and evaluation caches under the same paths as the
// serial family, with other classes.
struct ParallelEngine {
  ParallelEngine() : driver(std::make_unique<Search>(CreateDefaultSearchAlgorithm())) {
    HashtableScope scope(controller, "/paralleltest#1");
    driver->RegisterHashtables(scope, 1 << 20);
    controller.AllocateAll();
    driver->FetchHashtables(scope);
    driver->SetNumberOfCores(1);
  }

  std::shared_ptr<SearchInfo> Run(const std::string& fen, int depth) {
    UserBoard game;
    game.SetFEN(fen);
    SearchRequest request;
    request.type = SEARCH_KIND::normal;
    request.max_depth = static_cast<std::int16_t>(depth);
    driver->StartSearch(request, game, &client);
    return driver->GetSearchInfo();
  }

  HashtableController controller;
  std::unique_ptr<Search> driver;
  RecordingClient client;
};

struct AgreementCase {
  const char* fen;
  int first_depth;
  int last_depth;
};

// Trees where the parallel search's own knowledge cannot move the value:
// its leaves offer no capture, check or promotion for the quiescence search
// to find, its reductions and pruning cannot act at these depths, no
// bitbase covers the positions, or mates and draws inside the depth decide.
// Elsewhere the two part for good reasons: the quiescence search and its
// gate, null move, futility and late-move reductions, the bitbases, the
// position type kept along the path (minimax classifies every leaf afresh),
// and the evaluator's lazy exits, which learn from what each evaluator saw.
const AgreementCase agreement_cases[] = {
    // Opening evaluation; no contact between the armies yet.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 2},
    // Pawn endings that no bitbase covers.
    {"4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1", 1, 4},
    {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 1, 4},
    {"4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", 1, 4},
    // Rook against king: the mop-up score, then a mate in three.
    {"k7/8/K7/8/8/8/8/1R6 w - - 0 1", 1, 3},
    {"k7/8/K7/8/8/8/8/1R6 w - - 0 1", 5, 5},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", 1, 3},
    // Mates in one and two, and being mated.
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 4},
    {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 3, 4},
    {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 2, 4},
    // Castling rights in a mate in two.
    {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3, 5},
    // The mate in one among queen moves that stalemate.
    {"k7/2Q5/1K6/8/8/8/8/8 w - - 0 1", 1, 5},
    // A skewer wins the rook.
    {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 3, 4},
    // Every move draws: stalemate or the pawn is lost.
    {"8/8/8/8/8/5k2/4p3/4K3 b - - 0 1", 2, 5},
};

TEST(MinimaxAgainstParallelSearch, SameExactRootValuesOfSmallTrees) {
  for (const AgreementCase& c : agreement_cases) {
    for (int depth = c.first_depth; depth <= c.last_depth; ++depth) {
      SCOPED_TRACE(testing::Message() << c.fen << " depth " << depth);
      SerialEngine minimax(MakeAlgorithm(Family::MINIMAX));
      ParallelEngine parallel;
      const std::shared_ptr<SearchInfo> reference = minimax.Run(c.fen, depth);
      const std::shared_ptr<SearchInfo> searched = parallel.Run(c.fen, depth);
      ASSERT_FALSE(minimax.client.aborted);
      ASSERT_FALSE(parallel.client.aborted);
      EXPECT_EQ(reference->GetDepth(), depth);
      EXPECT_EQ(searched->GetDepth(), depth);
      EXPECT_EQ(searched->GetScore(), reference->GetScore());
    }
  }
}

}  // namespace
}  // namespace serial_test
