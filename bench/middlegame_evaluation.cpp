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

#include "board/move_generator.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/pawn_sets.h"
#include "evaluation/position_type.h"

using namespace ZoraxEvaluation;

namespace {

// The start position.
BOARD StartPosition() {
  const std::int8_t back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  std::int8_t squares[64] = {};
  for (int f = 0; f < 8; ++f) {
    squares[f] = back[f];
    squares[8 + f] = PAWN;
    squares[48 + f] = -PAWN;
    squares[56 + f] = std::int8_t(-back[f]);
  }
  BOARD board;
  board.SetUp(squares, WHITE, 0, ALL_CASTLING);
  return board;
}

struct Position {
  BOARD board;
  PositionType type;
};

std::vector<Position> GamePositions(int games) {
  std::mt19937 random(12345);
  std::vector<Position> positions;
  Move buffer[MAX_MOVES + 1];
  for (int game = 0; game < games; ++game) {
    BOARD board = StartPosition();
    for (int ply = 0; ply < 80; ++ply) {
      const PositionType type = ClassifyPosition(board, ptInvalid);
      if (type == ptOpening || type == ptMiddlegame) positions.push_back({board, type});
      Move* end = GenerateLegalMoves(buffer, board, GEN_EVERYTHING);
      const int n = int(end - buffer);
      if (n == 0) break;
      board.MakeMove(buffer[random() % n]);
      board.ResetPlyStack();
    }
  }
  return positions;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::vector<Position> positions = GamePositions(200);
  EvaluationWorkArea work;
  std::int64_t checksum = 0, evaluations = 0;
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
      checksum = checksum * 31 + score;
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
