// Search benchmark: a fixed set of positions searched to a fixed depth.
//   bench_search [depth] [cores] [position index]
// First with one core: the total node count (a signature that changes only
// when the search changes) and nodes per second; then with all cores (or the
// given number): nodes per second and the time to the same depth against
// one core. Each position is searched by a fresh driver; the 64 MiB table and
// the evaluation caches are made once per run and cleared before each
// position (outside the timed part), so every search starts on empty tables
// without paying the kernel for new pages.
#include "search/search.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "board/user_board.h"
#include "foundation/hashtable_controller.h"
#include "foundation/text_constants.h"
#include "quiet_search_client.h"
#include "search/abstract_search_alg.h"
#include "search/search_info.h"

namespace {

using namespace ZoraxSearch;

// Openings, middle games, endgames and tactics.
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 1 5",
    "rnbqkbnr/pp3ppp/4p3/2ppP3/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 0 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp1nbppp/2p1pn2/3p1b2/2PP4/1PN1PN2/PB3PPP/R2QKB1R w KQ - 0 9",
    "r1bqkb1r/pp3ppp/2nppn2/8/3NP3/2N5/PPP1BPPP/R1BQK2R w KQkq - 0 7",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2rq1rk1/pp1bbppp/2n1pn2/3p4/2PP4/P1NBPN2/1P3PPP/R1BQ1RK1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "2r2rk1/1bqnbppp/pp1ppn2/8/2PNP3/1PN1BP2/P2QB1PP/2RR2K1 w - - 0 15",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BP2N1P/PP1N1PP1/R1BQR1K1 w - - 0 14",
    "3r1rk1/pp3ppp/2n1b3/q1pp4/8/P1PBPN2/2Q2PPP/R4RK1 w - - 0 16",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "2kr3r/pp1b1pp1/2n1pq1p/3p4/3P4/2PB1N2/P1Q2PPP/R4RK1 w - - 0 16",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4kpp1/3p1b2/p6P/2B5/6P1/6K1 b - - 0 47",
    "8/5pk1/6p1/3P4/5P1P/4K3/8/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/8/4k3/8/8/2R5/3K4 w - - 0 1",
    "2r3k1/5pp1/7p/8/8/6P1/5PKP/2R5 w - - 0 1",
    "8/3k4/8/1p1p1p2/1P1P1P2/8/4K3/8 w - - 0 1",
    "r1b1kb1r/pp1n1ppp/2p1pn2/q7/2BP4/2N1PN2/PP3PPP/R2QK2R w KQkq - 0 8",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
};

struct Run {
  std::uint64_t nodes = 0;
  double seconds = 0;
};

// Position filter: -1 for all.
int only_position = -1;

Run SearchAll(int depth, int cores, bool verbose) {
  Run total;
  int index = -1;
  HashtableController controller;
  HashtableScope scope(controller, "/bench");
  bool declared = false;
  for (const char* fen : POSITIONS) {
    if (++index != only_position && only_position >= 0) continue;
    Search search(CreateDefaultSearchAlgorithm());
    if (!declared) {
      search.RegisterHashtables(scope, 64u << 20);
      controller.AllocateAll();
      declared = true;
    }
    search.FetchHashtables(scope);
    // The per-worker caches appear during the first search and are cleared
    // from then on; the transposition table exists now.
    for (const std::string* path :
         {&ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH, &ZoraxTexts::PAWN_CACHE_PATH,
          &ZoraxTexts::EVALUATION_CACHE_PATH})
      if (auto table = controller.GetExisting(scope.FullPath(*path))) table->Clear();
    search.SetNumberOfCores(static_cast<std::int16_t>(cores));
    SearchRequest request;
    request.max_depth = static_cast<std::int16_t>(depth);
    BenchSupport::QuietClient client;
    const auto start = std::chrono::steady_clock::now();
    search.StartSearch(request, UserBoard(fen), &client);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto info = search.GetSearchInfo();
    const std::uint64_t nodes = info->GetNodeCounts()[0];
    total.nodes += nodes;
    total.seconds += seconds;
    if (verbose)
      std::printf("  %-72s %12llu nodes %8.3f s  %6d  %s\n", fen,
                  static_cast<unsigned long long>(nodes), seconds, info->GetScore(),
                  info->GetBestMove() ? info->GetBestMove()->text.c_str() : "-");
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const int depth = argc > 1 ? std::atoi(argv[1]) : 9;
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  const int cores = argc > 2 ? std::atoi(argv[2]) : hardware;
  if (argc > 3) only_position = std::atoi(argv[3]);
  const int count = static_cast<int>(sizeof(POSITIONS) / sizeof(POSITIONS[0]));
  std::printf("%d positions, depth %d\n", count, depth);
  std::printf("one core:\n");
  const Run one = SearchAll(depth, 1, true);
  std::printf("signature: %llu nodes\n", static_cast<unsigned long long>(one.nodes));
  std::printf("one core: %.3f s, %.0f nodes/s\n", one.seconds, one.nodes / one.seconds);
  std::printf("%d cores:\n", cores);
  const Run all = SearchAll(depth, cores, true);
  std::printf("%d cores: %llu nodes, %.3f s, %.0f nodes/s (%.2f x one core)\n", cores,
              static_cast<unsigned long long>(all.nodes), all.seconds, all.nodes / all.seconds,
              (all.nodes / all.seconds) / (one.nodes / one.seconds));
  std::printf("time to depth %d: %.2f x faster than one core\n", depth, one.seconds / all.seconds);
  return 0;
}
