// Passed-pawn races of the endgames: passers that the enemy king cannot
// catch, passers that win as lone king-and-pawn endings, races of one pawn
// each (two-pawn bitbase) and the rook ending with a single pawn. Scores are
// white's view unless stated.
#pragma once

#include <utility>

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"

namespace ZoraxEvaluation {

// Race flags of PasserRaceEndgameTerm.
constexpr int NO_RACE = 0;
constexpr int WHITE_PASSERS_RACE = 1;
constexpr int BLACK_PASSERS_RACE = 2;

// For the general endgame evaluator when one side has no pieces: (value,
// race flag). Needs the front passers (passer_squares).
std::pair<int, int> PasserRaceEndgameTerm(const EvaluationWorkArea& work, const BOARD& board);

// Each front passer judged as a lone king-and-pawn ending; U of its rank
// class when it wins, in all at most 400. Black's is from black's view (>= 0).
int WhiteUnstoppablePassers(const EvaluationWorkArea& work, const BOARD& board);
int BlackUnstoppablePassers(const EvaluationWorkArea& work, const BOARD& board);

// The unstoppable passers of a colour, counted only when every enemy front
// passer's path is covered by that colour's attacks or men; black's <= 0.
int WhiteUnstoppableIfSafe(const EvaluationWorkArea& work, const BOARD& board);
int BlackUnstoppableIfSafe(const EvaluationWorkArea& work, const BOARD& board);

// The race term of pawn endings.
int PawnRaceTerm(const EvaluationWorkArea& work, const BOARD& board);

// Both colours' front passers against each other in the two-pawn bitbase
// (which must be loaded).
int TwoPawnsRaceTerm(const BOARD& board, SquareSet white_passers, SquareSet black_passers);

// The best over white's passers of the worst over black's of the two-pawn
// outcome, with white's rows as given (side to move: 0 white, 1 black).
int TwoPawnsMinimax(int side_to_move, int white_king, int black_king, SquareSet white_passers,
                    SquareSet black_passers);

// Rook ending with one pawn, squares in the pawn side's view (the pawn
// moving up): attacker rook, defender rook, attacker king, defender king,
// pawn. Never negative.
int PasserSupportTerm(int attacker_rook, int defender_rook, int attacker_king, int defender_king,
                      int pawn);

// The king-distance part of the endgame passed-pawn term, squares in the
// pawn side's view.
int PasserKingDistanceTerm(int pawn, int own_king, int enemy_king);

// Race value T by row (0 the passer side to move, 1 the defender) and rank
// class 1..6; unstoppable passer value U by rank class.
int RaceValue(int row, int rank_class);
int UnstoppableValue(int rank_class);

// Whether the lone king-and-pawn ending of the colour's pawn on the square
// (real square), with the colour's king against the other king and the side
// to move of the board, is a win by the compiled-in table.
bool SinglePawnEndingWon(const BOARD& board, int colour, int pawn);

// The tripled forms of the pawn-ending evaluator.
int PawnRaceTermTripled(const EvaluationWorkArea& work, const BOARD& board);
// 3 x EvaluatePassedPawnsEndgame (fills the front passers).
int PassedPawnTermTripled(EvaluationWorkArea& work, const BOARD& board);
// 3 x EvaluatePawnEndgameTerm.
int PawnEndingTermTripled(EvaluationWorkArea& work, const BOARD& board);
int KingAreaDifferenceTripled(SquareSet a, SquareSet b);

}  // namespace ZoraxEvaluation
