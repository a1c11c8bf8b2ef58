// The published search state: copy on write, snapshots across threads, node
// counts, moves in progress, times and principal-variation texts.
#include <gtest/gtest.h>

#include <thread>

#include "board/move_generator.h"
#include "foundation/logfile.h"
#include "tests/search/scripted_search_alg.h"

namespace {

using namespace ZoraxTest;

// The root moves are built from the starting position first, because the ScriptedSearchInfo placed
// in the handle is created from them.
struct SearchInfoFixture : ::testing::Test {
  SearchInfoFixture() {
    root_moves.BuildRootMoves(game);
    handle.Reset(std::make_shared<ScriptedSearchInfo>(request, game, root_moves));
  }
  // Moves are parsed on the starting position only, so a move for a later ply must be parsed on a
  // copied board that has the earlier moves played.
  Move M(const std::string& text) { return game.ParseMove(text); }

  UserBoard game;
  SearchRequest request;
  RootMoveList root_moves;
  SearchInfoHandle handle;
};

TEST_F(SearchInfoFixture, FreshState) {
  EXPECT_EQ(handle->GetNumberOfRootMoves(), 20);
  EXPECT_EQ(handle->GetScore(), -32767);
  EXPECT_EQ(handle->GetDepth(), 1);
  EXPECT_EQ(handle->GetMovesLeft(), -1);
  EXPECT_EQ(handle->GetNodeCounts(), std::vector<std::uint64_t>{0});
  EXPECT_EQ(handle->GetBestMove(), nullptr);
  EXPECT_FALSE(handle->IsRunning());
  EXPECT_EQ(handle->GetPrincipalVariationText(), "");
  // The current move falls back to the first sorted root move.
  const auto& sorted = root_moves;
  Move lowest = sorted[0].move;
  // The loop finds the smallest move by Move's ordering, so the check does not depend on the order
  // BuildRootMoves produced.
  for (std::size_t i = 0; i < sorted.size(); ++i) lowest = std::min(lowest, sorted[i].move);
  EXPECT_EQ(handle->GetCurrentMove()->move, lowest);
}

TEST_F(SearchInfoFixture, WriterClonesWhileASnapshotExists) {
  handle.SetBestMove(M("e4"), {M("e4")}, 15);
  // The snapshot is a second owner of the current state, and the raw pointer keeps its address for
  // the identity check below.
  std::shared_ptr<SearchInfo> snapshot = handle.Snapshot();
  SearchInfo* before = snapshot.get();

  // While the snapshot is alive this write cannot change the shared object, so the handle has to
  // move to a copy.
  handle.SetBestMove(M("d4"), {M("d4"), M("e4")}, 40);
  // The snapshot is unchanged, the handle shows the new state in a new object.
  EXPECT_EQ(snapshot->GetScore(), 15);
  EXPECT_EQ(snapshot->GetBestMove()->text, "e4");
  EXPECT_EQ(snapshot->GetPrincipalVariation().size(), 1u);
  EXPECT_NE(&*handle, before);
  EXPECT_EQ(handle->GetScore(), 40);
  EXPECT_EQ(handle->GetBestMove()->text, "d4");

  // Dropping the snapshot leaves the handle as the only owner again; SetDepth then also resets the
  // moves left to all 20 root moves.
  snapshot.reset();
  handle.SetDepth(3);
  EXPECT_EQ(handle->GetDepth(), 3);
  EXPECT_EQ(handle->GetMovesLeft(), 20);
}

TEST_F(SearchInfoFixture, SnapshotsWhileAnotherThreadReplacesTheState) {
  // A reader that takes snapshots under the same mutex the writer holds must
  // always see a consistent object: score and best move written together.
  std::mutex driver_mutex;
  // The flag is atomic because the reader tests it without holding the mutex.
  std::atomic<bool> done{false};
  const Move e4 = M("e4"), d4 = M("d4");
  std::thread reader([&] {
    while (!done) {
      std::shared_ptr<SearchInfo> snapshot;
      {
        std::lock_guard<std::mutex> lock(driver_mutex);
        snapshot = handle.Snapshot();
      }
      // States taken before the writer's first SetBestMove have no best move and nothing to check.
      if (snapshot->GetBestMove() == nullptr) continue;
      const int score = snapshot->GetScore();
      const Move best = snapshot->GetBestMove()->move;
      // Write i stores score i, e4 for even i and i % 5 variation moves, so a torn state would
      // break parity or length; for example, i = 7 gives d4 with two moves.
      EXPECT_EQ(best, score % 2 == 0 ? e4 : d4);
      EXPECT_EQ(snapshot->GetPrincipalVariation().size(), static_cast<std::size_t>(score % 5));
    }
  });
  for (int i = 0; i < 20000; ++i) {
    std::lock_guard<std::mutex> lock(driver_mutex);
    handle.SetBestMove(i % 2 == 0 ? e4 : d4, std::vector<Move>(static_cast<std::size_t>(i % 5), e4),
                       i);
    // Depth varies from 1 to 4, but index 0 sums every call, so it ends at exactly 20000.
    handle.AddNodes(1, 1 + i % 4);
  }
  done = true;
  reader.join();
  EXPECT_EQ(handle->GetNodeCounts()[0], 20000u);
}

TEST_F(SearchInfoFixture, NodeCounts) {
  // AddNodes adds to the total at index 0 and to the slot for the depth, and the vector grows to
  // depth + 1; 500 at depth 3 gives {500, 0, 0, 500}.
  handle.AddNodes(500, 3);
  EXPECT_EQ(handle->GetNodeCounts(), (std::vector<std::uint64_t>{500, 0, 0, 500}));
  // Adding zero nodes does not grow the vector to depth 9.
  handle.AddNodes(0, 9);
  EXPECT_EQ(handle->GetNodeCounts().size(), 4u);
  handle.AddNodes(20, 1);
  EXPECT_EQ(handle->GetNodeCounts(), (std::vector<std::uint64_t>{520, 20, 0, 500}));
}

TEST_F(SearchInfoFixture, MovesInProgress) {
  handle.SetDepth(2);
  const Move e4 = M("e4"), d4 = M("d4");
  handle.AddMoveInProgress(d4);
  handle.AddMoveInProgress(e4);
  // A move that is already in progress is not added a second time.
  handle.AddMoveInProgress(d4);
  ASSERT_EQ(handle->GetMovesInProgress().size(), 2u);
  // The earliest started move in progress comes before the best move.
  handle.SetBestMove(e4, {e4}, 0);
  EXPECT_EQ(handle->GetCurrentMove()->move, d4);
  handle.RemoveMoveInProgress(d4);
  // The second removal finds nothing, so the moves left drop once, from 20 to 19.
  handle.RemoveMoveInProgress(d4);
  EXPECT_EQ(handle->GetMovesLeft(), 19);
  EXPECT_EQ(handle->GetCurrentMove()->move, e4);
  handle.RemoveMoveInProgress(e4);
  EXPECT_EQ(handle->GetMovesLeft(), 18);
  EXPECT_EQ(handle->GetCurrentMove()->move, e4);  // now the best move
}

TEST(SearchInfoRootMoves, EveryMoveOfTheLargestPositionFitsTheInProgressSet) {
  UserBoard queens("QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1");
  RootMoveList moves;
  moves.BuildRootMoves(queens);
  // This position has 263 legal root moves, and each of them must fit in the in-progress set at
  // the same time.
  ASSERT_EQ(moves.size(), 263u);
  SearchInfoHandle handle;
  handle.Reset(std::make_shared<ScriptedSearchInfo>(SearchRequest{}, queens, moves));
  handle.SetDepth(1);
  for (std::size_t i = 0; i < moves.size(); ++i) handle.AddMoveInProgress(moves[i].move);
  EXPECT_EQ(handle->GetMovesInProgress().size(), 263u);
  for (std::size_t i = 0; i < moves.size(); ++i) handle.RemoveMoveInProgress(moves[i].move);
  // Removing every move counts the moves left down from 263 to 0.
  EXPECT_EQ(handle->GetMovesLeft(), 0);
}

TEST(RootMoveListTest, MoveToFrontAndSwap) {
  UserBoard game;
  RootMoveList list;
  list.BuildRootMoves(game);
  const auto generated = GenerateLegalMoveList(game.CurrentBoard());
  ASSERT_EQ(list.size(), generated.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].move, generated[i]);
  // MoveToFront(3) rotates entries 0 to 3 right by one and leaves the later entries in place.
  list.MoveToFront(3);
  EXPECT_EQ(list[0].move, generated[3]);
  EXPECT_EQ(list[1].move, generated[0]);
  EXPECT_EQ(list[3].move, generated[2]);
  EXPECT_EQ(list[4].move, generated[4]);
  list.SwapFirstTwo();
  EXPECT_EQ(list[0].move, generated[0]);
  EXPECT_EQ(list[1].move, generated[3]);
}

TEST(SearchInfoTimes, TimeForTheTimeManager) {
  struct Case {
    SEARCH_KIND kind;
    std::int64_t ponder_hit;  // ms after the start, -1: none
    std::int64_t elapsed;
    std::int64_t expected;
  };
  // Pondering before a ponder hit counts three quarters.
  const Case cases[] = {
      {SEARCH_KIND::normal, 4000, 6000, 5000}, {SEARCH_KIND::pondering, -1, 6000, 4500},
      {SEARCH_KIND::pondering, -1, 1001, 750}, {SEARCH_KIND::normal, -1, 6000, 6000},
      {SEARCH_KIND::normal, 3, 6000, 6000},    {SEARCH_KIND::analyze, -1, 333, 333}};
  // The first case ponders 4000 ms, counted as 3000, then adds 2000 after the hit, giving 5000. A
  // hit at 3 ms discounts less than a millisecond, so the time stays 6000, and 1001 ms of
  // pondering gives 750 with the fraction dropped.
  for (const Case& c : cases)
    EXPECT_EQ(SearchInfo::TimeForTimeManager(c.elapsed, c.ponder_hit, c.kind, 0.75f), c.expected)
        << c.elapsed << " " << c.ponder_hit;
}

TEST_F(SearchInfoFixture, FinishedSearchKeepsItsElapsedTime) {
  handle.MarkRunning();
  EXPECT_TRUE(handle->IsRunning());
  // A ponder hit turns the request into a normal search and records the time of the hit.
  handle.PonderHit();
  EXPECT_EQ(handle->GetRequest().type, SEARCH_KIND::normal);
  EXPECT_TRUE(handle->GetPonderHitTime().set);
  handle.MarkFinished();
  EXPECT_FALSE(handle->IsRunning());
  const std::int64_t fixed = handle->GetElapsedMilliseconds();
  // The 5 ms sleep shows that a finished search's elapsed time no longer grows.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(handle->GetElapsedMilliseconds(), fixed);
}

TEST_F(SearchInfoFixture, PrincipalVariationTexts) {
  UserBoard after_e4 = game;
  after_e4.MakeMove(M("e4"));
  // e5 is parsed after e4, because on the starting position it would not be a legal move.
  const Move e5 = after_e4.ParseMove("e5");
  handle.SetBestMove(M("e4"), {M("e4"), e5, M("Nf3")}, 0);
  EXPECT_EQ(handle->GetPrincipalVariationText(), "e4 e5 Nf3");
}

TEST_F(SearchInfoFixture, IllegalMoveInTheVariationGoesToTheLogOnly) {
  // e4, then e4 again (illegal for black), then e5: the illegal move keeps
  // its text and the next move is read on the position before it.
  const Move e4 = M("e4");
  UserBoard after_e4 = game;
  after_e4.MakeMove(e4);
  const Move e5 = after_e4.ParseMove("e5");
  handle.SetBestMove(e4, {e4, e4, e5}, 0);
  // Standard output is captured to show that the illegal second e4 prints nothing there.
  testing::internal::CaptureStdout();
  const auto texts = handle->GetPrincipalVariationTexts();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  ASSERT_EQ(texts.size(), 3u);
  // Since the illegal e4 is not played, e5 is read on the position after the first e4 and keeps
  // its text.
  EXPECT_EQ(texts[2].second, "e5");
}

}  // namespace
