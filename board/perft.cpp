#include "board/perft.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <stdexcept>

#include "board/move_generator.h"

namespace {

// Levels at or below this remaining depth run sequentially inside one task.
// A depth-4 subtree is about a millisecond of work: big enough to pay for a
// task and a board copy, small enough that depth 5 and 6 counts (the start
// position's 20 and 400 subtrees) keep every core busy.
constexpr int SEQUENTIAL_DEPTH = 4;

std::int64_t Recurse(BOARD& board, int depth) {
  // 1. Depth 0.
  if (depth == 0) return 1;
  // 2. The last ply is counted without making or even writing its moves.
  if (depth == 1) return CountLegalMoves(board);
  // 3. The legal moves.
  Move moves[MAX_MOVES + 1];
  const Move* end = GenerateLegalMoves(moves, board, GEN_EVERYTHING);
  // 4. Make, count, unmake.
  std::int64_t count = 0;
  for (const Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    count += Recurse(board, depth - 1);
    board.UnmakeMove(*m);
  }
  return count;
}

// Counts the moves [begin, end) of one level on its own board copy.
struct LevelBody {
  const BOARD* board;
  const Move* moves;
  int depth;
  // Raised with release order as each chunk's last act, read with acquire
  // order once the reduction has returned. oneTBB already orders the chunks
  // before the return, but inside its uninstrumented library; this pair
  // states that order where ThreadSanitizer sees it, before the caller's
  // stack (the board and the move list) is reused. One atomic add per chunk.
  std::atomic<int>* chunks_done;
  std::int64_t sum = 0;

  LevelBody(const BOARD* b, const Move* m, int d, std::atomic<int>* done)
      : board(b), moves(m), depth(d), chunks_done(done) {}
  LevelBody(LevelBody& other, tbb::split)
      : board(other.board),
        moves(other.moves),
        depth(other.depth),
        chunks_done(other.chunks_done) {}

  void operator()(const tbb::blocked_range<int>& range);
  void join(const LevelBody& right) { sum += right.sum; }
};

std::int64_t ParallelCount(BOARD& board, int depth) {
  // 1. Small trees run sequentially.
  if (depth <= SEQUENTIAL_DEPTH) return Recurse(board, depth);
  // 2. The level's moves, shared read-only by the tasks.
  Move moves[MAX_MOVES + 1];
  const int count = int(GenerateLegalMoves(moves, board, GEN_EVERYTHING) - moves);
  if (count == 0) return 0;
  // 3. One reduction over the move indices, grain size 1.
  std::atomic<int> chunks_done{0};
  LevelBody body(&board, moves, depth, &chunks_done);
  tbb::parallel_reduce(tbb::blocked_range<int>(0, count, 1), body, tbb::auto_partitioner());
  chunks_done.load(std::memory_order_acquire);
  return body.sum;
}

void LevelBody::operator()(const tbb::blocked_range<int>& range) {
  // 4. One board copy per chunk; each move is unmade before the next is made.
  BOARD copy(*board);
  std::int64_t chunk = 0;
  for (int i = range.begin(); i != range.end(); ++i) {
    if (i > range.begin()) copy.UnmakeMove(moves[i - 1]);
    copy.MakeMove(moves[i]);
    chunk += ParallelCount(copy, depth - 1);
  }
  sum += chunk;
  chunks_done->fetch_add(1, std::memory_order_release);
}

// The deepest line makes depth - 1 moves beyond the board's current ply, and
// the ply stack holds PLY_RECORDS records: a deeper count would run past it.
void CheckDepth(const BOARD& board, int depth) {
  if (depth < 0) throw std::invalid_argument("perft depth must not be negative");
  if (depth > BOARD::PLY_RECORDS - board.ply)
    throw std::invalid_argument("perft depth exceeds the ply stack");
}

}  // namespace

std::int64_t Perft(const BOARD& board, int depth) {
  CheckDepth(board, depth);
  BOARD copy(board);
  return Recurse(copy, depth);
}

std::int64_t ParallelPerft(const BOARD& board, int depth) {
  CheckDepth(board, depth);
  BOARD copy(board);
  if (depth <= SEQUENTIAL_DEPTH) return Recurse(copy, depth);
  // An arena of its own with one slot per hardware thread, whatever limit
  // the search has set for its own scheduler.
  tbb::task_arena arena(tbb::task_arena::automatic);
  return arena.execute([&copy, depth] { return ParallelCount(copy, depth); });
}
