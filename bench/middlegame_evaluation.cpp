// Speed of the opening and middle-game evaluation: full evaluations (no
// lazy exit, no caches) of positions from random legal games with a fixed
// seed. Prints the number of positions, evaluations per second and a
// checksum of the scores as the signature.
//
// Usage: bench_middlegame_evaluation [rounds]
#include "evaluation/middlegame_evaluation.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "board/board_text.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/pawn_sets.h"
#include "evaluation/position_type.h"
#include "tests/evaluation/random_games.h"

using namespace ZoraxEvaluation;

namespace {

struct Position {
  BOARD board;
  PositionType type;
};

std::vector<Position> GamePositions(int games) {
  std::mt19937 random(12345);
  std::vector<Position> positions;
  BOARD start;
  start.SetStartPosition();
  for (int game = 0; game < games; ++game) {
    evaluation_test::PlayRandomGame(start, random, 80, [&](const BOARD& board) {
      const PositionType type = ClassifyPosition(board, ptInvalid);
      if (type == ptOpening || type == ptMiddlegame) positions.push_back({board, type});
    });
  }
  return positions;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::vector<Position> positions = GamePositions(200);
  EvaluationWorkArea work;
  // Unsigned: the signature wraps modulo 2^64.
  std::uint64_t checksum = 0;
  std::int64_t evaluations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const Position& p : positions) {
      // A fresh state refuses its first lazy exit, so every evaluation is full.
      EvaluatorState state(nullptr, nullptr);
      work.Clear();
      BuildPassedPawns(p.board, work);
      bool lazy = false;
      const int score = p.type == ptOpening ? EvaluateOpening(state, work, p.board, 0, lazy)
                                            : EvaluateMiddlegame(state, work, p.board, 0, lazy);
      checksum = checksum * 31 + static_cast<std::uint64_t>(score);
      ++evaluations;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("positions: %zu, rounds: %d\n", positions.size(), rounds);
  std::printf("evaluations: %lld in %.3f s, %.0f per second\n", static_cast<long long>(evaluations),
              seconds, evaluations / seconds);
  std::printf("signature: %016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
