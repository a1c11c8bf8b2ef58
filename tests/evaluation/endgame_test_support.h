// Test helpers of the endgame evaluation: random positions of a given
// material and the work area prepared as the endgame evaluators prepare it.
#pragma once

#include <cctype>
#include <cstdint>
#include <random>
#include <string>

#include "board/board.h"
#include "evaluation/endgame_evaluation.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

namespace endgame_test {

using namespace ZoraxEvaluation;

// A random valid position with the men of `material` (FEN letters, e.g.
// "KRPkr"), pawns on ranks 2..7, the side to move drawn as well. Tries until
// set-up accepts the position.
inline BOARD RandomPosition(const std::string& material, std::mt19937& random) {
  const std::string pieces = "pnbrqk";
  for (;;) {
    std::int8_t squares[64] = {};
    bool placed = true;
    for (char c : material) {
      const int type = static_cast<int>(pieces.find(static_cast<char>(std::tolower(c)))) + 1;
      int sq = 0, tries = 0;
      do {
        sq = static_cast<int>(random() % 64);
        if (type == PAWN) sq = 8 + static_cast<int>(random() % 48);
      } while (squares[sq] && ++tries < 100);
      if (squares[sq]) {
        placed = false;
        break;
      }
      squares[sq] =
          static_cast<std::int8_t>(std::isupper(static_cast<unsigned char>(c)) ? type : -type);
    }
    if (!placed) continue;
    BOARD board;
    if (board.SetUp(squares, static_cast<int>(random() % 2), 0, 0)) return board;
  }
}

using evaluation_test::Mirrored;

// The pawn step on a cache miss, the front passers and the map steps of the
// endgame evaluators, with the attacks of every piece for the terms that read them.
inline void Prepare(EvaluationWorkArea& work, const BOARD& board) {
  work.Clear();
  BuildPassedPawns(board, work);
  ComputeBishopPairs(work, board);
  EvaluatePassedPawnsEndgame(work, board);
  ListPawnSquares(board, work);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  ComputePawnMaps(work, board);
}

}  // namespace endgame_test
