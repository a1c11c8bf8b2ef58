// The parallel search driver: table declarations and fetching, the request
// handler serving searches on different numbers of cores, and failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/perft.h"
#include "foundation/hashtable_controller.h"
#include "foundation/text_constants.h"
#include "search/zorax3/search_statistics.h"
#include "search/zorax3/zorax3_search_alg_driver.h"
#include "zorax3_test_client.h"

namespace {

using namespace ZoraxSearch;
using namespace ZoraxSearch::Zorax3Search;
using ZoraxTest::SearchToDepth;

// The middle-game position is used by the multi-core and statistics tests; the start position
// serves where only a quick search to a small depth is needed.
const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string MIDDLE_GAME_FEN =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

// One row of the declaration table: a budget in bytes and the three byte sizes expected for the
// transposition table and for the per-worker caches.
struct DeclarationCase {
  std::uint64_t budget;
  HashtableDeclaration transposition;
  HashtableDeclaration cache;
};

TEST(Zorax3Driver, DeclarationsFollowTheBudget) {
  // In the last row the transposition sizes still grow with the budget, while the cache sizes stop
  // at 8 MiB however large the budget is.
  const DeclarationCase cases[] = {
      // Below 256 KiB every size is the budget.
      {100000, {100000, 100000, 100000}, {100000, 100000, 100000}},
      // Between 1 MiB and 8 MiB the caches are {256 KiB, 1 MiB, budget}.
      {4194304, {524288, 4194304, 4194304}, {262144, 1048576, 4194304}},
      // The start-up budget.
      {268435456, {524288, 268435456, 268435456}, {262144, 1048576, 8388608}},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.budget);
    // Both declarations are static functions of the budget alone, so no driver object is needed to
    // check them.
    const HashtableDeclaration t = Zorax3SearchAlgDriver::TranspositionDeclaration(c.budget);
    const HashtableDeclaration e = Zorax3SearchAlgDriver::CacheDeclaration(c.budget);
    EXPECT_EQ(t.min_bytes, c.transposition.min_bytes);
    EXPECT_EQ(t.preferred_bytes, c.transposition.preferred_bytes);
    EXPECT_EQ(t.max_bytes, c.transposition.max_bytes);
    EXPECT_EQ(e.min_bytes, c.cache.min_bytes);
    EXPECT_EQ(e.preferred_bytes, c.cache.preferred_bytes);
    EXPECT_EQ(e.max_bytes, c.cache.max_bytes);
  }
}

TEST(Zorax3Driver, RegistersAndFetchesItsThreeTables) {
  // The order matters: the driver registers its tables with the scope, the controller allocates
  // every registered table at once, and only then can the driver fetch them.
  HashtableController controller;
  HashtableScope scope(controller, "/engine#1");
  Zorax3SearchAlgDriver driver;
  // 4u << 20 is the 4 MiB row of the declaration test: the transposition table gets all 4 MiB, and
  // each worker's pawn and evaluation cache gets 1 MiB.
  driver.RegisterHashtables(scope, 4u << 20);
  controller.AllocateAll();
  driver.FetchHashtables(scope);
  auto table = driver.GetTranspositionTable();
  auto pawn = driver.GetPawnCaches();
  auto evaluation = driver.GetEvaluationCaches();
  ASSERT_TRUE(table && pawn && evaluation);
  EXPECT_EQ(table->SizeInBytes(), 4u << 20);
  EXPECT_EQ(table->Name(), ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_NAME);
  EXPECT_EQ(pawn->PerWorkerBytes(), 1u << 20);
  EXPECT_EQ(evaluation->PerWorkerBytes(), 1u << 20);
  EXPECT_EQ(pawn->Name(), ZoraxTexts::PAWN_HASHTABLE_NAME);
  EXPECT_EQ(evaluation->Name(), ZoraxTexts::EVALUATION_HASHTABLE_NAME);
  // The driver's table is the same object the controller keeps under the scope's path followed by
  // the table path, not a separate one.
  EXPECT_EQ(table.get(),
            controller.Get("/engine#1" + ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH).get());
  // The driver holds weak references: a table the controller releases goes
  // (once the driver has brought it into memory).
  driver.AwaitTables();
  // The test's own references are dropped first; otherwise they would keep the tables alive after
  // FreeAll.
  table.reset();
  pawn.reset();
  evaluation.reset();
  controller.FreeAll();
  // With the controller's references freed as well, the driver's weak references now yield
  // nothing.
  EXPECT_FALSE(driver.GetTranspositionTable());
  EXPECT_FALSE(driver.GetPawnCaches());
}

TEST(Zorax3Driver, AFactoryThatCannotGrowKeepsTheSmallestTable) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers abort on a failed allocation";
#endif
  HashtableController controller;
  HashtableScope scope(controller, "/engine#1");
  Zorax3SearchAlgDriver driver;
  // Far more than the machine has: the table stays at its smallest size.
  driver.RegisterHashtables(scope, std::uint64_t{1} << 52);
  // The budget registered just above is 1 << 52 bytes, about 4 PiB; the lines below show that a
  // table is still fetched, at TranspositionTable::MINIMUM_BYTES.
  controller.AllocateAll();
  driver.FetchHashtables(scope);
  ASSERT_TRUE(driver.GetTranspositionTable());
  EXPECT_EQ(driver.GetTranspositionTable()->SizeInBytes(), TranspositionTable::MINIMUM_BYTES);
}

// A search with tables from the controller, as at start-up.
struct EngineSearch {
  // Members are built in declaration order, so the controller exists before the scope that takes
  // it, and the search is destroyed before both.
  HashtableController controller;
  HashtableScope scope{controller, "/engine#1"};
  Search search{CreateDefaultSearchAlgorithm()};

  EngineSearch() {
    // The budget is 8 MiB, registered, allocated and fetched in the same order as in
    // RegistersAndFetchesItsThreeTables.
    search.RegisterHashtables(scope, 8u << 20);
    controller.AllocateAll();
    search.FetchHashtables(scope);
  }
};

TEST(Zorax3Driver, ServesSearchesOnOneTwoEightAndSixteenCores) {
  EngineSearch engine;
  // Every pass reuses one search and its tables, so later core counts run on a table filled by
  // earlier passes; 0 is run as well, as the end-to-end tests do.
  for (int cores : {1, 2, 8, 16, 0}) {
    SCOPED_TRACE(cores);
    const ZoraxTest::SearchOutcome outcome =
        SearchToDepth(engine.search, MIDDLE_GAME_FEN, 4, cores);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(outcome.depth, 4);
    EXPECT_FALSE(outcome.best_move.empty());
    EXPECT_FALSE(outcome.principal_variation.empty());
    // A search to depth 4 has at least five counts: the total at index 0 and one per depth after
    // it, as TotalsArriveInTheSearchInfo checks.
    ASSERT_GE(outcome.node_counts.size(), 5u);
    EXPECT_GT(outcome.node_counts[0], 0u);
  }
}

TEST(Zorax3Driver, SearchesAfterAParallelPerft) {
  // Depth 7 runs on oneTBB in the main thread.
  BOARD board;
  board.SetFEN("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
  // The perft count must match exactly before the search runs, so that the search starts only
  // after oneTBB has already run work on this thread.
  EXPECT_EQ(ParallelPerft(board, 7), 178633661);
  EngineSearch engine;
  const ZoraxTest::SearchOutcome outcome = SearchToDepth(engine.search, START_FEN, 3, 8);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_EQ(outcome.depth, 3);
  EXPECT_FALSE(outcome.best_move.empty());
}

TEST(Zorax3Driver, SearchesWithoutFetchedTables) {
  // Nothing is registered or fetched here; the search must still reach depth 3 without tables from
  // a controller.
  Search search(CreateDefaultSearchAlgorithm());
  const ZoraxTest::SearchOutcome outcome = SearchToDepth(search, MIDDLE_GAME_FEN, 3, 2);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_EQ(outcome.depth, 3);
  EXPECT_FALSE(outcome.best_move.empty());
}

TEST(Zorax3Driver, NewSearchAdvancesTheTableAge) {
  EngineSearch engine;
  // DriverOf casts the algorithm to the driver, so this relies on the default algorithm being a
  // Zorax3SearchAlgDriver.
  auto table = ZoraxTest::DriverOf(engine.search).GetTranspositionTable();
  ASSERT_TRUE(table);
  const int age = table->Age();
  SearchToDepth(engine.search, START_FEN, 1, 1);
  SearchToDepth(engine.search, START_FEN, 1, 1);
  // Each search advances the age by one, and the age wraps at 128: from 127, two searches give 129
  // & 127 = 1.
  EXPECT_EQ(table->Age(), (age + 2) & 127);
}

// Stop without a request thread: nothing posted on either channel, the
// tables and their age untouched, and the next search runs as usual.
TEST(Zorax3Driver, StopWithoutAThreadDoesNothing) {
  Zorax3SearchAlgDriver idle;
  // Stop is called twice on a driver that never searched, and the driver has no channels at all.
  idle.Stop();
  idle.Stop();
  EXPECT_FALSE(idle.GetCommunication());

  EngineSearch engine;
  Zorax3SearchAlgDriver& driver = ZoraxTest::DriverOf(engine.search);
  // A first search creates the channels and the table, so there is something to inspect after
  // Stop.
  SearchToDepth(engine.search, START_FEN, 1, 1);
  const auto channels = driver.GetCommunication();
  const auto table = driver.GetTranspositionTable();
  ASSERT_TRUE(channels && table);
  // The age after that first search is the baseline for both age checks below.
  const int age = table->Age();
  driver.Stop();
  driver.Stop();
  // Whatever was posted on a channel is taken and its payload destroyed, so a failing expectation
  // does not leave messages behind.
  for (TaggedMessageChannel* channel : {&channels->to_algorithm, &channels->to_driver}) {
    const std::vector<TaggedMessage> posted = channel->TakeAll();
    EXPECT_TRUE(posted.empty());
    for (const TaggedMessage& message : posted) DestroyPayload(message);
  }
  EXPECT_EQ(driver.GetTranspositionTable(), table);
  EXPECT_EQ(table->Age(), age);
  const ZoraxTest::SearchOutcome outcome = SearchToDepth(engine.search, MIDDLE_GAME_FEN, 2, 1);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_EQ(outcome.depth, 2);
  EXPECT_FALSE(outcome.best_move.empty());
  // Only this search moves the age, and by one, so the two Stop calls changed nothing.
  EXPECT_EQ(table->Age(), (age + 1) & 127);
}

// The statistics reach the driver's SearchInfo as one totals update.
TEST(Zorax3Driver, TotalsArriveInTheSearchInfo) {
  EngineSearch engine;
  const ZoraxTest::SearchOutcome outcome = SearchToDepth(engine.search, MIDDLE_GAME_FEN, 3, 1);
  ASSERT_GE(outcome.node_counts.size(), 4u);
  std::uint64_t per_depth = 0;
  // Index 0 holds the total and each later index one depth's nodes: at depth 3, counts[1] +
  // counts[2] + counts[3] must equal counts[0].
  for (std::size_t d = 1; d < outcome.node_counts.size(); ++d) per_depth += outcome.node_counts[d];
  EXPECT_EQ(per_depth, outcome.node_counts[0]);
  EXPECT_GT(outcome.node_counts[0], 0u);
}

}  // namespace
