// Speed of the static evaluation as the search uses it: positions from
// random legal games (fixed seed) from the start position and from a few
// endgames, so every position type occurs.
//   1. exact scores with fresh tables (one new evaluator per position);
//   2. bound tests with warm caches (one evaluator for everything).
// Prints the number of positions, evaluations per second of each phase and a
// checksum of every score, which changes when any evaluation term changes.
//
// Usage: bench_evaluation [rounds]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "board/board_text.h"
#include "evaluation/evaluator.h"
#include "evaluation/position_type.h"
#include "tests/evaluation/random_games.h"

using namespace ZoraxEvaluation;

namespace {

struct Position {
  BOARD board;
  PositionType type;
};

std::vector<Position> GamePositions(int games) {
  const char* const starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
      "2r3k1/pp3ppp/2n5/3p4/3P4/2N2B2/PP3PPP/2R3K1 w - - 0 1",
      "8/5pk1/6p1/1p5p/1P1r3P/6P1/5PK1/3R4 w - - 0 1",
      "8/8/4kp2/2p3p1/2P3P1/4K3/5P2/8 w - - 0 1",
      "4k3/2q2pp1/8/3Q4/8/6P1/5P2/6K1 b - - 0 1",
      "8/3b1k2/4p3/1p1pP3/1P1P4/4BK2/8/8 w - - 0 1",
      "8/8/3k4/8/8/2N1p3/3p4/5K2 w - - 0 1",
  };
  constexpr int kStarts = sizeof(starts) / sizeof(starts[0]);
  std::mt19937 random(20261213);
  std::vector<Position> positions;
  for (int game = 0; game < games; ++game) {
    BOARD start;
    start.SetFEN(starts[game % kStarts]);
    PositionType hint = ptInvalid;
    evaluation_test::PlayRandomGame(start, random, 100, [&](const BOARD& board) {
      hint = ClassifyPosition(board, hint);
      positions.push_back({board, hint});
    });
  }
  return positions;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::vector<Position> positions = GamePositions(400);
  int per_type[POSITION_TYPE_COUNT] = {};
  for (const Position& p : positions) ++per_type[p.type];

  // 1. Exact scores with fresh tables.
  std::uint64_t checksum = 0;
  std::vector<int> exact(positions.size());
  std::int64_t exact_count = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EvaluatorWithOwnTables evaluator;
      exact[i] = evaluator.EvaluateExact(positions[i].board, positions[i].type);
      ++exact_count;
    }
  }
  const double exact_seconds = Seconds(start);
  for (int score : exact) checksum = checksum * 31 + std::uint32_t(score);

  // 2. Bound tests with warm caches, around the exact score and far from it.
  EvaluatorWithOwnTables warm;
  const int offsets[] = {-400, -60, -1, 0, 1, 60, 400};
  std::int64_t bound_count = 0;
  start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      for (int offset : offsets) {
        const int result = warm.Evaluate(positions[i].board, exact[i] + offset, positions[i].type);
        // The first round alone signs, so the checksum does not depend on the rounds.
        if (round == 0) checksum = checksum * 31 + std::uint32_t(result);
        ++bound_count;
      }
    }
  }
  const double bound_seconds = Seconds(start);

  std::printf("positions: %zu, rounds: %d\n", positions.size(), rounds);
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t)
    if (per_type[t]) std::printf("  %-22s %d\n", PositionTypeName(PositionType(t)), per_type[t]);
  std::printf("exact scores, fresh tables: %.0f scores/s\n", exact_count / exact_seconds);
  std::printf("bound tests, warm caches:   %.0f tests/s\n", bound_count / bound_seconds);
  std::printf("checksum: %016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
