// Piece terms of the endgame evaluators: knights, bishops, rooks and queens
// of one colour, each a plain score from that colour's view (the evaluator
// adds white's and subtracts black's). Every term ORs the squares its pieces
// attack into the colour's attacked_squares.
#pragma once

#include <cstdint>
#include <utility>

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"

namespace ZoraxEvaluation {

// The evaluation's piece list: per colour a count and the squares of its
// first four listed pieces; pieces beyond the fourth of either colour go as
// (signed piece code, square) byte pairs into one shared list, terminated by
// a pair whose code byte is 0. Cleared (Clear) before the piece terms.
struct PieceList {
  // Room for every piece of both colours beyond the first four, plus the terminator.
  static constexpr int MAX_PAIRS = 2 * MAX_LISTED_PIECES + 1;

  std::int8_t count[2];
  std::uint8_t squares[2][4];
  std::int8_t pairs[MAX_PAIRS][2];  // {code, square}

  void Clear() {
    count[0] = count[1] = 0;
    pairs[0][0] = pairs[0][1] = 0;
  }
  // Enters a piece of the colour (code +type for white, -type for black).
  void Enter(int colour, int code, int square);
};

// Writes the pair over the terminator and a new terminator behind it.
void AppendPiecePair(PieceList& list, int code, int square);
// The square of the n-th pair (from 0) whose code equals `code`; it must exist.
int FindPiecePair(const PieceList& list, int code, int n);

// Per-square attack sets that the bishop terms fill (indexed by the bishop's square).
using PieceAttackTable = SquareSet[64];

// Bishops: square values, mobility, trapped bishops and enemy passers that
// they attack. Fill the attack table at each bishop's square.
int WhiteBishopTerm(EvaluationWorkArea& work, const BOARD& board, PieceAttackTable& attacks);
int BlackBishopTerm(EvaluationWorkArea& work, const BOARD& board, PieceAttackTable& attacks);
// (white's bishop term - black's, opposite-bishops flag): the flag is set when
// both colours have bishops, neither has the pair and the bishops of exactly
// one colour stand on light squares.
std::pair<int, bool> BishopTermsBothSides(EvaluationWorkArea& work, const BOARD& board,
                                          PieceAttackTable& attacks);

// Rooks: pawn count, open files, weak pawns, the seventh rank.
int WhiteRookTerm(EvaluationWorkArea& work, const BOARD& board);
int BlackRookTerm(EvaluationWorkArea& work, const BOARD& board);

// Queens: enter the piece list, square values, checks when behind in
// material, pins against the queen, the seventh rank and king distances.
int WhiteQueenTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list);
int BlackQueenTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list);

// Knights: (6 n - 30) + the endgame knight table, n = min(pawns / 2, 8);
// attacks into attacked_squares and minor_attacks; each knight enters the
// piece list.
int WhiteKnightTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list);
int BlackKnightTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list);

// The endgame knight table, white's view.
extern const std::int16_t kEndgameKnightTable[64];

}  // namespace ZoraxEvaluation
