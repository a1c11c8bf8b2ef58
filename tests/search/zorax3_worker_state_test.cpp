// Worker ids, per-worker caches and states, the node-record pool, move
// lists, path replay, the history table and the statistics texts.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/move_generator.h"
#include "search/zorax3/history_table.h"
#include "search/zorax3/search_statistics.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/worker_id_pool.h"
#include "search/zorax3/worker_specific_hashtable.h"
#include "search/zorax3/worker_state.h"
#include "search/zorax3/zorax3_search_alg.h"
#include "zorax3_test_client.h"

namespace {

using namespace ZoraxSearch;
using namespace ZoraxSearch::Zorax3Search;
using ZoraxEvaluation::EVALUATION_HASH_TABLE;
using ZoraxEvaluation::PAWN_HASH_TABLE;

// Threads that hold every id released so far, so that the queue is empty
// while they live; the last one holds a new id.
class IdHolders {
 public:
  // Keeps acquiring ids, one held thread each, until an acquired id is at least the next new id
  // peeked just before it. That can only happen once every released id has been drawn, so the
  // queue of returned ids is empty afterwards.
  IdHolders() {
    for (;;) {
      // Peeked before each Hold, so a result at or above it shows that Hold minted a new id rather
      // than reusing a returned one.
      const std::uint64_t fresh = PeekNextNewWorkerId();
      const std::uint64_t id = Hold();
      if (id >= fresh) break;
    }
  }
  // The signal must be set before joining: each holder blocks on the shared future, so joining
  // first would never return. Ending the threads lets them give their ids back.
  ~IdHolders() {
    release.set_value();
    for (auto& thread : threads) thread.join();
  }
  // Starts a thread that acquires an id and keeps it until release is signalled. get blocks until
  // that thread has called set_value, so the id is known when Hold returns.
  std::uint64_t Hold() {
    std::promise<std::uint64_t> got;
    std::future<std::uint64_t> id = got.get_future();
    threads.emplace_back([this, &got] {
      got.set_value(AcquireWorkerId());
      released.wait();
    });
    return id.get();
  }

 private:
  std::promise<void> release;
  // A shared future lets every holder thread wait on the one release promise.
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::thread> threads;
};

TEST(Zorax3WorkerIds, EndedThreadsGiveTheirIdsBackFirstInFirstOut) {
  // With the returned-id queue drained by the holders, the next two acquisitions must mint new
  // ids.
  IdHolders holders;
  const std::uint64_t next = PeekNextNewWorkerId();
  // Two threads take the next two new ids; the second gives its id back first.
  std::uint64_t first = 0, second = 0;
  std::thread a([&] {
    first = AcquireWorkerId();
    EXPECT_EQ(AcquireWorkerId(), first);  // a thread keeps its id
    // b is nested inside a and joined before a ends, so b's id is given back before a's.
    std::thread b([&] { second = AcquireWorkerId(); });
    b.join();
  });
  a.join();
  EXPECT_EQ(first, next);
  EXPECT_EQ(second, next + 1);
  // The next two threads draw them again, in the order they were returned.
  EXPECT_EQ(holders.Hold(), second);
  EXPECT_EQ(holders.Hold(), first);
  // Reusing both ids minted nothing, so the next new id is unchanged.
  EXPECT_EQ(PeekNextNewWorkerId(), next + 2);
}

TEST(Zorax3WorkerCaches, OneTablePerWorkerKeptUntilTheSizeChanges) {
  WorkerSpecificHashtable<PAWN_HASH_TABLE> pawns;
  // No worker has a table yet, so the sums are zero and the hit rate reports 0.0 rather than
  // dividing by zero.
  EXPECT_EQ(pawns.SizeInBytes(), 0u);
  EXPECT_EQ(pawns.HitRate(), 0.0);
  EXPECT_EQ(pawns.SlotSize(), 112u);
  // Size 0: the smallest tables.
  auto zero = pawns.GetTable(0);
  EXPECT_EQ(zero->SizeInBytes(), pawns.SizeInBytes());
  EXPECT_LE(zero->SizeInBytes(), PAWN_HASH_TABLE::MINIMUM_BYTES);
  EXPECT_TRUE(pawns.Resize(1u << 20));
  auto a = pawns.GetTable(3);
  EXPECT_EQ(pawns.GetTable(3), a);
  auto b = pawns.GetTable(4);
  EXPECT_NE(a, b);
  // The sums add up only the tables handed to workers, here ids 3 and 4.
  EXPECT_EQ(pawns.SizeInBytes(), a->SizeInBytes() + b->SizeInBytes());
  EXPECT_EQ(pawns.NumberOfSlots(), a->NumberOfSlots() + b->NumberOfSlots());
  // The same size keeps every table; another discards them.
  EXPECT_TRUE(pawns.Resize(1u << 20));
  EXPECT_EQ(pawns.GetTable(3), a);
  // A different size discards the tables: the sum drops to 0 and id 3 gets a new table.
  EXPECT_TRUE(pawns.Resize(2u << 20));
  EXPECT_EQ(pawns.SizeInBytes(), 0u);
  EXPECT_NE(pawns.GetTable(3), a);

  WorkerSpecificHashtable<EVALUATION_HASH_TABLE> evaluations;
  EXPECT_EQ(evaluations.SlotSize(), 16u);
  EXPECT_EQ(evaluations.Name(), "evaluation hashtable");
  EXPECT_EQ(evaluations.GetTable(0)->SizeInBytes(), EVALUATION_HASH_TABLE::MINIMUM_BYTES);
}

TEST(Zorax3WorkerCaches, SpareTablesAreHiddenUntilTakenAndDroppedWithTheirSize) {
  // The largest power of two of 112-byte slots within 1 MiB.
  const std::uint64_t one_mib_table = 8192 * 112;
  WorkerSpecificHashtable<PAWN_HASH_TABLE> pawns;
  ASSERT_TRUE(pawns.Resize(1u << 20));
  // Builds spare tables ahead of any worker; the sums below show that they are not counted.
  pawns.Reserve(3);
  // The sums count the workers' tables only, as before any search.
  EXPECT_EQ(pawns.SizeInBytes(), 0u);
  EXPECT_EQ(pawns.NumberOfSlots(), 0u);
  // Workers get empty tables of the per-worker size, one each.
  auto a = pawns.GetTable(5);
  auto b = pawns.GetTable(6);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->SizeInBytes(), one_mib_table);
  // A fresh table reports every slot free.
  EXPECT_EQ(a->NumberOfFreeSlots(), a->NumberOfSlots());
  EXPECT_EQ(pawns.SizeInBytes(), 2 * one_mib_table);
  // A new size drops the spare tables with the others.
  ASSERT_TRUE(pawns.Resize(512u << 10));
  EXPECT_EQ(pawns.GetTable(7)->SizeInBytes(), one_mib_table / 2);
  pawns.Reserve(2);
  EXPECT_EQ(pawns.GetTable(8)->SizeInBytes(), one_mib_table / 2);
  // Only workers 7 and 8 are counted, two halves, so the spares reserved after the resize are
  // still hidden.
  EXPECT_EQ(pawns.SizeInBytes(), one_mib_table);
}

// A search-wide state on a driver that never searched.
struct WideStateFixture : testing::Test {
  Search search{CreateDefaultSearchAlgorithm()};
  Zorax3SearchAlg root{search.GetAlgorithm()};
  std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels =
      std::make_shared<Communication_SearchDriver_AbstractSearchAlg>();
  std::shared_ptr<WorkerPawnTables> pawns = std::make_shared<WorkerPawnTables>();
  std::shared_ptr<WorkerEvaluationTables> evaluations = std::make_shared<WorkerEvaluationTables>();

  // Connects the algorithm to channels, so messages sent by a state can be read from to_driver.
  void SetUp() override { search.GetAlgorithm().SetCommunication(channels); }
  // Each state gets its own transposition table but shares the pawn and evaluation caches, which
  // lets a later state find the tables an earlier one used.
  std::unique_ptr<SearchWideState> MakeState() {
    return std::make_unique<SearchWideState>(root, std::make_shared<TranspositionTable>(), pawns,
                                             evaluations, 4);
  }
};

TEST_F(WideStateFixture, WorkerStatesAreBuiltOncePerIdAndUseThatIdsCaches) {
  auto state = MakeState();
  for (std::uint64_t id : {0u, 31u, 32u, 40u}) {
    SCOPED_TRACE(id);
    WorkerState& worker = state->GetWorkerState(id);
    EXPECT_EQ(worker.worker_id, id);
    // The generator's next value is kept to show that fetching the state again does not reseed it.
    const auto before = worker.random();
    WorkerState& again = state->GetWorkerState(id);
    EXPECT_EQ(&again, &worker);
    EXPECT_NE(again.random(), before);  // continues, not reseeded
    EXPECT_EQ(worker.pawn_table, pawns->GetTable(id));
    EXPECT_EQ(worker.evaluation_table, evaluations->GetTable(id));
  }
  EXPECT_NE(&state->GetWorkerState(1), &state->GetWorkerState(2));
  // Two states built one after the other draw different seeds.
  EXPECT_NE(state->GetWorkerState(5).random(), state->GetWorkerState(6).random());
  // Caches outlive the search: the next search's worker 0 finds the same table.
  auto table = state->GetWorkerState(0).pawn_table;
  // Destroying the state leaves the caches in the fixture, so the next state's worker 0 gets the
  // same pawn table.
  state.reset();
  auto next = MakeState();
  EXPECT_EQ(next->GetWorkerState(0).pawn_table, table);
}

TEST_F(WideStateFixture, DestroyingTheStateReportsTheTotalsOnce) {
  auto state = MakeState();
  state->GetWorkerState(0).statistics.nodes_counter = 5;
  state->GetWorkerState(33).statistics.nodes_counter = 7;
  state->GetWorkerState(33).statistics.stolen_tasks_counter = 2;
  // Destruction sends the totals summed over workers: nodes 5 + 7 = 12, stolen tasks 0 + 2 = 2.
  state.reset();
  std::vector<TaggedMessage> messages = channels->to_driver.TakeAll();
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].id, ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE);
  auto* update = static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(messages[0].payload);
  // The message carries the base update type; the downcast checks that it is the Zorax3 totals.
  auto* totals = dynamic_cast<Zorax3ExtendedSearchInfoUpdate*>(update);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->statistics.nodes_counter, 12u);
  EXPECT_EQ(totals->statistics.stolen_tasks_counter, 2u);
  // After TakeAll the test owns the payload and frees it.
  delete update;
}

TEST_F(WideStateFixture, ThePollReportsNodesWithTheLowBitsOfTheDepth) {
  auto state = MakeState();
  WorkerState& worker = state->GetWorkerState(0);
  // Searched depth 300; the report carries only its low eight bits, 300 & 255 = 44.
  SharedState context{state.get(), 300};
  worker.CountNode();
  EXPECT_FALSE(worker.Poll(context));  // countdown 1 -> 0
  worker.CountNode();
  // The second poll reports the two counted nodes, clears the counter and restarts the countdown
  // at no less than its minimum.
  EXPECT_TRUE(worker.Poll(context));
  EXPECT_EQ(worker.statistics.nodes_counter, 0u);
  EXPECT_GE(worker.poll_countdown, worker.poll_minimum);
  std::vector<TaggedMessage> messages = channels->to_driver.TakeAll();
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].id, ASA_TO_SD::UPDATE_SEARCHED_NODES);
  auto* update = static_cast<SearchedNodesUpdate*>(messages[0].payload);
  EXPECT_EQ(update->nodes, 2u);
  EXPECT_EQ(update->depth, 300 & 255);
  delete update;
}

TEST_F(WideStateFixture, TheRecordPoolIsReusedInStackOrderAndNeverScansForEver) {
  auto state = MakeState();
  WorkerState& worker = state->GetWorkerState(0);
  SearchState* a = worker.TakeRecord();
  SearchState* b = worker.TakeRecord();
  // Records come from one contiguous pool, handed out in order.
  EXPECT_EQ(b, a + 1);
  worker.GiveBackRecord(b);
  // The record given back last is taken first.
  EXPECT_EQ(worker.TakeRecord(), b);
  // A record given back after an exception is held back for a while.
  worker.GiveBackRecord(b, WorkerState::RECORD_HELD_BACK);
  worker.GiveBackRecord(a);
  EXPECT_EQ(worker.TakeRecord(), a);
  EXPECT_NE(worker.TakeRecord(), b);
  // All records in use: null, not an endless scan.
  std::vector<SearchState*> taken;
  while (SearchState* record = worker.TakeRecord()) taken.push_back(record);
  // a and the record after b were taken; b itself comes free on the way.
  EXPECT_EQ(taken.size() + 2, std::size_t(WorkerState::NODE_RECORDS));
  EXPECT_EQ(worker.TakeRecord(), nullptr);
}

TEST_F(WideStateFixture, MoveListsHaveRoomForTheLargestPositionAtEveryPly) {
  auto state = MakeState();
  WorkerState& worker = state->GetWorkerState(0);
  BOARD board;
  // This position gives 263 legal moves, filling each nested list.
  board.SetFEN("QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1");
  Move* const bottom = worker.move_stack_top;
  // Nested lists deeper than the ply stack: the last ones go to the heap.
  std::vector<std::unique_ptr<MoveListSpace>> lists;
  for (int depth = 0; depth < BOARD::PLY_RECORDS + 5; ++depth) {
    lists.push_back(std::make_unique<MoveListSpace>(worker));
    Move* end = nullptr;
    EXPECT_EQ(GenerateMovesAndClassify(lists.back()->Begin(), board, 255, end), MORE_MOVES);
    ASSERT_EQ(end - lists.back()->Begin(), 263);
    // Each committed list moves the stack top, which must stay within the stack end and on a
    // 64-byte boundary.
    lists.back()->Commit(end, true);
    EXPECT_LE(worker.move_stack_top, worker.move_stack_end);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(worker.move_stack_top) % 64, 0u);
  }
  while (!lists.empty()) lists.pop_back();
  EXPECT_EQ(worker.move_stack_top, bottom);
}

TEST(Zorax3MoveClassification, StalemateCheckmateAndTheOnlyMove) {
  struct Case {
    const char* fen;
    MoveListClass expected;
  };
  const Case cases[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", STALEMATE},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", CHECKMATE},
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", ONE_MOVE},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MORE_MOVES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    BOARD board;
    board.SetFEN(c.fen);
    // Move lists are generated into a plain local array here rather than into a worker's move
    // stack.
    Move buffer[MAX_MOVES + 1];
    Move* end = nullptr;
    // With mask 255 the stalemate, checkmate and single-move cases are recognised.
    EXPECT_EQ(GenerateMovesAndClassify(buffer, board, 255, end), c.expected);
    // Any other mask computes no class.
    EXPECT_EQ(GenerateMovesAndClassify(buffer, board, 0x11, end), MORE_MOVES);
  }
}

TEST(Zorax3ReplayPath, AncestorsFirstAndNullMoves) {
  BOARD root;
  root.SetStartPosition();
  const Move e4 = root.ParseMove("e2e4");
  BOARD after = root;
  after.MakeMove(e4);
  const Move e5 = after.ParseMove("e7e5");
  SearchState first{nullptr, e4, 0, 0, 0, 0, 0, 0};
  SearchState second{&first, e5, 0, 0, 0, 0, 0, 0};
  SearchState pass{&second, INVALID, 0, 0, 0, 0, 0, 0};
  BOARD board = root;
  // ReplayPath follows the parent pointers up to the root and then applies the moves root first:
  // e4, e5, then a null move for INVALID.
  ReplayPath(&pass, board);
  // Three plies were applied, the last a null move, so Black is to move again.
  EXPECT_EQ(board.ply, 3);
  EXPECT_EQ(board.side_to_move, BLACK);
  after.MakeMove(e5);
  after.MakeNullMove();
  // The replayed key matches the one reached by making the same moves directly on a board.
  EXPECT_EQ(board.Key(), after.Key());
  EXPECT_EQ(PathText(&pass), PathText(&second) + " <null-move>");
}

TEST(Zorax3HistoryTable, BonusesBucketsAndGenerations) {
  auto table = std::make_unique<HistoryTable>();
  table->Clear();
  const Move knight = ComposeMove(6, 21, KNIGHT);
  for (int ply : {0, 5, 20, 79}) EXPECT_EQ(table->Value(knight, WHITE, ply), 0);
  // Depth 320 adds 26, depth 63 adds 1; ply 20 lands in buckets 2 and 1.
  table->Update(knight, WHITE, 320, 20);
  // Both buckets for ply 20 hold 26, so the value is 26 + 26 = 52.
  EXPECT_EQ(table->Value(knight, WHITE, 20), 52);
  EXPECT_EQ(table->Value(knight, WHITE, 5), 0);    // bucket 0 only
  EXPECT_EQ(table->Value(knight, WHITE, 12), 26);  // buckets 0 and 1
  EXPECT_EQ(table->Value(knight, BLACK, 20), 0);
  // Ply 3 uses bucket 0 only, which holds just this update's 1.
  table->Update(knight, WHITE, 63, 3);
  EXPECT_EQ(table->Value(knight, WHITE, 3), 1);
  // Entering a node at ply 16 renews bucket 2.
  table->OnNodeEntered(16);
  // Renewing bucket 2 lowers the value at ply 20 from 52 to 27.
  EXPECT_EQ(table->Value(knight, WHITE, 20), 27);
  // Counters saturate at 65535.
  for (int i = 0; i < 3000; ++i) table->Update(knight, WHITE, 320, 20);
  EXPECT_EQ(table->Value(knight, WHITE, 20), 65535);
  // A new generation makes every earlier bonus read as 0.
  table->NewGeneration();
  EXPECT_EQ(table->Value(knight, WHITE, 20), 0);
}

TEST(Zorax3PrincipalVariationArray, UpdateCopiesTheNextRow) {
  auto array = std::make_unique<PrincipalVariationArray>();
  array->rows[4][0] = INVALID;
  // Row 4 starts with INVALID, so row 3 becomes just 77 followed by INVALID.
  UpdatePrincipalVariation(*array, 77, 3);
  EXPECT_EQ(array->rows[3][0], 77u);
  EXPECT_EQ(array->rows[3][1], INVALID);
  // Row 2 gets 66 followed by a copy of row 3, up to and including its INVALID.
  UpdatePrincipalVariation(*array, 66, 2);
  EXPECT_EQ(array->rows[2][0], 66u);
  EXPECT_EQ(array->rows[2][1], 77u);
  EXPECT_EQ(array->rows[2][2], INVALID);
}

TEST(Zorax3Statistics, TextsAndTotalsApplied) {
  std::ostringstream pair;
  pair << EventPair{3, 1};
  // The ratio is yes over all events: 3 / (3 + 1) = 0.75, printed with four decimals.
  EXPECT_EQ(pair.str(), "yes=3, no=1, ratio=0.7500");
  std::ostringstream none;
  none << EventPair{};
  // With no events the ratio prints as 0.0000.
  EXPECT_EQ(none.str(), "yes=0, no=0, ratio=0.0000");
  WorkerStatistics statistics;
  statistics.nodes_counter = 9;
  statistics.stolen_tasks_counter = 2;
  std::ostringstream text;
  text << statistics;
  // The text starts with a newline and prints one field per line, the event pair last.
  EXPECT_EQ(text.str(),
            "\nnodes_counter: 9\nstolen_tasks_counter: 2\nevents["
            "KEYS_DO_NOT_MATCH_INSIDE_PARALLEL_SEARCH]: yes=0, no=0, ratio=0.0000");

  SearchRequest request;
  UserBoard game;
  RootMoveList root_moves;
  root_moves.BuildRootMoves(game);
  Zorax3SearchInfo info(request, game, root_moves);
  SearchInfoHandle handle;
  handle.Reset(info.Clone());
  // Depth 5 gives node counts for depths 0 to 5, six entries.
  handle.SetDepth(5);
  WorkerStatistics totals;
  totals.nodes_counter = 100;
  totals.stolen_tasks_counter = 1;
  totals.keys_do_not_match = {2, 3};
  handle.Apply(Zorax3ExtendedSearchInfoUpdate(totals));
  totals.nodes_counter = 50;
  // Each Zorax3 update adds to the totals: nodes 100 + 50 = 150, stolen tasks 1 + 1 = 2, events
  // yes 2 + 2 = 4, no 3 + 3 = 6.
  handle.Apply(Zorax3ExtendedSearchInfoUpdate(totals));
  handle.Apply(SearchStatistics());  // another algorithm's update is ignored
  const std::vector<std::uint64_t>& counts = handle->GetNodeCounts();
  ASSERT_EQ(counts.size(), 6u);
  // The total shows at index 0 and at the current depth 5; the depths between stay 0.
  EXPECT_EQ(counts[0], 150u);
  EXPECT_EQ(counts[5], 150u);
  for (int d = 1; d < 5; ++d) EXPECT_EQ(counts[d], 0u);
  auto* parallel = dynamic_cast<Zorax3SearchInfo*>(&*handle);
  ASSERT_NE(parallel, nullptr);
  EXPECT_EQ(parallel->GetStolenTasks(), 2u);
  EXPECT_EQ(parallel->GetEvents().yes, 4u);
  EXPECT_EQ(parallel->GetEvents().no, 6u);
}

}  // namespace
