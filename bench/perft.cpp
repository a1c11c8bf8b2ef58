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
#include <sstream>
#include <string>

#include "board/board.h"

namespace {

// Reads the placement, side, castling and en-passant fields of a FEN.
bool SetUpFromFen(BOARD& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling_text, en_passant_text;
  if (!(in >> placement >> side >> castling_text >> en_passant_text)) return false;
  std::int8_t squares[64] = {};
  int rank = 7, file = 0;
  for (char ch : placement) {
    if (ch == '/') {
      if (--rank < 0) return false;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
    } else {
      static const std::string letters = "pnbrqk";
      const char lower = char(ch | 0x20);
      const auto type = letters.find(lower);
      if (type == std::string::npos || file > 7) return false;
      squares[rank * 8 + file] = std::int8_t(ch == lower ? -int(type + 1) : int(type + 1));
      ++file;
    }
  }
  int castling = 0;
  for (char ch : castling_text) {
    castling |= ch == 'K' ? 1 : ch == 'Q' ? 2 : ch == 'k' ? 4 : ch == 'q' ? 8 : 0;
  }
  int en_passant = 0;
  if (en_passant_text != "-") {
    if (en_passant_text.size() != 2) return false;
    en_passant = (en_passant_text[1] - '1') * 8 + (en_passant_text[0] - 'a');
  }
  return board.SetUp(squares, side == "b" ? 1 : 0, en_passant, castling);
}

struct Totals {
  std::int64_t leaves = 0;
  double sequential_seconds = 0;
  double parallel_seconds = 0;
};

template <typename F>
std::int64_t Timed(F count, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t leaves = count();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return leaves;
}

void Report(const char* mode, std::int64_t leaves, double seconds) {
  std::printf("  %-10s %14lld leaves %9.3f s %12.1f M leaves/s\n", mode,
              static_cast<long long>(leaves), seconds, seconds > 0 ? leaves / seconds / 1e6 : 0.0);
}

bool Run(const std::string& fen, int depth, Totals& totals) {
  BOARD board;
  if (!SetUpFromFen(board, fen)) {
    std::printf("invalid position: %s\n", fen.c_str());
    return false;
  }
  std::printf("%s depth %d\n", fen.c_str(), depth);
  double sequential = 0, parallel = 0;
  const std::int64_t leaves = Timed([&] { return Perft(board, depth); }, sequential);
  Report("sequential", leaves, sequential);
  const std::int64_t parallel_leaves = Timed([&] { return ParallelPerft(board, depth); }, parallel);
  Report("parallel", parallel_leaves, parallel);
  if (parallel_leaves != leaves) std::printf("  MISMATCH between sequential and parallel counts\n");
  totals.leaves += leaves;
  totals.sequential_seconds += sequential;
  totals.parallel_seconds += parallel;
  return parallel_leaves == leaves;
}

}  // namespace

int main(int argc, char** argv) {
  Totals totals;
  bool ok = true;
  if (argc == 3) {
    ok = Run(argv[1], std::atoi(argv[2]), totals);
  } else if (argc == 1) {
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
