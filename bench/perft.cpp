// Perft benchmark: leaf counts, times and leaves per second, sequentially and
// in parallel.
//   bench_perft "<fen>" <depth>   one position
//   bench_perft                   start position to depth 6 and the
//                                 "kiwipete" position to depth 5, with totals
#include "board/perft.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "board/board.h"
#include "board/board_text.h"

namespace {

// Sums the results of the default positions. Only the sequential leaf count is summed, so both
// total lines divide the same count by their own time.
struct Totals {
  std::int64_t leaves = 0;
  double sequential_seconds = 0;
  double parallel_seconds = 0;
};

// Reads steady_clock just before and after the single call to count. The elapsed seconds go out
// through the reference, and the leaf count is the return value.
template <typename F>
std::int64_t Timed(F count, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t leaves = count();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return leaves;
}

// Prints the rate in millions of leaves per second. Zero seconds prints 0.0 instead of dividing by
// zero.
void Report(const char* mode, std::int64_t leaves, double seconds) {
  std::printf("  %-10s %14lld leaves %9.3f s %12.1f M leaves/s\n", mode,
              static_cast<long long>(leaves), seconds, seconds > 0 ? leaves / seconds / 1e6 : 0.0);
}

// Returns false without timing anything when the FEN cannot be parsed. It also returns false when
// either perft throws std::invalid_argument, which is reported as a bad depth. Otherwise it
// returns true only when the parallel count equals the sequential one.
bool Run(const std::string& fen, int depth, Totals& totals) {
  BOARD board;
  try {
    board.SetFEN(fen);
  } catch (const BOARD::invalid_position&) {
    std::printf("invalid position: %s\n", fen.c_str());
    return false;
  }
  std::printf("%s depth %d\n", fen.c_str(), depth);
  double sequential = 0, parallel = 0;
  std::int64_t leaves = 0, parallel_leaves = 0;
  try {
    leaves = Timed([&] { return Perft(board, depth); }, sequential);
    Report("sequential", leaves, sequential);
    parallel_leaves = Timed([&] { return ParallelPerft(board, depth); }, parallel);
    Report("parallel", parallel_leaves, parallel);
  } catch (const std::invalid_argument& e) {
    std::printf("invalid depth %d: %s\n", depth, e.what());
    return false;
  }
  if (parallel_leaves != leaves) std::printf("  MISMATCH between sequential and parallel counts\n");
  // The totals are updated even after a mismatch, so the summary still covers every position that
  // was counted.
  totals.leaves += leaves;
  totals.sequential_seconds += sequential;
  totals.parallel_seconds += parallel;
  return parallel_leaves == leaves;
}

}  // namespace

int main(int argc, char** argv) {
  Totals totals;
  bool ok = true;
  // Exactly two arguments search one position. Any other count except none prints the usage and
  // exits with 2.
  if (argc == 3) {
    ok = Run(argv[1], std::atoi(argv[2]), totals);
  } else if (argc == 1) {
    // Run is called before "&& ok" is checked, so a failure on the first position does not skip
    // the second one.
    ok = Run("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, totals) && ok;
    ok = Run("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, totals) &&
         ok;
    std::printf("total\n");
    Report("sequential", totals.leaves, totals.sequential_seconds);
    Report("parallel", totals.leaves, totals.parallel_seconds);
  } else {
    std::printf("usage: %s [\"<fen>\" <depth>]\n", argv[0]);
    return 2;
  }
  return ok ? 0 : 1;
}
