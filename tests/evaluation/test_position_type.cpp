/*
 * Runs ClassifyPosition over one table of positions, each with a hint type and an expected
 * PositionType. The table is grouped by the rule that decides each case: no pawns, much material,
 * special material sets, then unit comparisons. The same table is run again with black to move to
 * show that the side to move makes no difference. A last test checks that PositionTypeName returns
 * each enumerator's own spelling.
 */
#include <gtest/gtest.h>

#include <string>

#include "evaluation/position_type.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;

namespace {

struct ClassifierCase {
  const char* what;
  const char* fen;
  PositionType hint;
  PositionType expected;
};

// In the shown cases the hint changes the result only for much material. There, a ptMiddlegame
// hint keeps the start position a middle game, while ptOpening or ptInvalid gives an opening.
const ClassifierCase classifier_cases[] = {
    // 1. No pawns.
    {"rook against rook without pawns", "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", ptInvalid,
     ptForceMateEndgame},
    // 2. Much material.
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ptInvalid,
     ptOpening},
    {"start position after a middle game",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ptMiddlegame, ptMiddlegame},
    {"start position after an opening", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     ptOpening, ptOpening},
    {"white without castling rights and home bishops: middle game at once, 7 pawns",
     "rnbqkbnr/pppppppp/8/8/8/2NB1N1P/PPPPBPP1/R2QK2R w kq - 0 1", ptInvalid, ptMiddlegame},
    {"white without castling rights, bishops on c1 and f1: undeveloped",
     "rnbqkbnr/pppppppp/8/8/8/2N2N2/PPPPPPPP/R1BQKB1R w kq - 0 1", ptInvalid, ptOpening},
    {"white with one home bishop and no castling is developed, 7 pawns",
     "rnbqkbnr/pppppppp/8/8/8/2N2N2/PPPPBPPP/R1BQK2R w kq - 0 1", ptInvalid, ptOpening},
    {"white with one home bishop and no castling is developed, few pawns",
     "rnbqkbnr/pp2pp2/8/8/8/2N2N2/PP2BPP1/R1BQK2R w kq - 0 1", ptInvalid, ptMiddlegame},
    {"white castling right and a bishop on f1: undeveloped",
     "rnbqkbnr/pp2pp2/8/8/8/2N2N2/PP1BPP2/R2QKB1R w Kkq - 0 1", ptInvalid, ptOpening},
    {"white castling right and no home bishop: developed",
     "rnbqkbnr/pp2pp2/8/8/8/2N2N2/PP1BBPP1/R2QK2R w Kkq - 0 1", ptInvalid, ptMiddlegame},
    {"black without castling rights and home bishops: middle game at once",
     "r2qk2r/ppppbppp/2nb1n2/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", ptInvalid, ptMiddlegame},
    {"black without castling rights, bishops on c8 and f8: undeveloped",
     "r1bqkb1r/pp2pp2/2n2n2/8/8/8/PP2PP2/RNBQKBNR w KQ - 0 1", ptInvalid, ptOpening},
    {"black with one home bishop and no castling is developed",
     "r1bqk2r/pp2ppb1/2n2n2/8/8/8/PP2PP2/RNBQKBNR w KQ - 0 1", ptInvalid, ptMiddlegame},
    {"22 units without queens are much material",
     "r1b1kb1r/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1B1KB1R w - - 0 1", ptInvalid, ptOpening},
    {"21 units are not", "r1brk2r/pppppppp/2n5/8/8/2N5/PPPPPPPP/R1BRK2R w - - 0 1", ptMiddlegame,
     ptMixedEndgame},
    {"a bare king keeps the position out of the middle game",
     "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", ptMiddlegame, ptForceMateEndgame},
    // 3. Special materials.
    {"pawns only", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", ptInvalid, ptPawnEndgame},
    {"white knight against pawns", "4k3/p7/8/8/8/8/8/1N2K3 w - - 0 1", ptInvalid,
     ptKnight_vs_Pawns},
    {"black knight against pawns", "1n2k3/8/8/8/8/8/P7/4K3 w - - 0 1", ptInvalid,
     ptKnight_vs_Pawns},
    {"knight and pawn against pawn", "4k3/p7/8/8/8/8/P7/1N2K3 w - - 0 1", ptInvalid,
     ptUnknownEndgame},
    {"knight and pawn against bare king", "4k3/8/8/8/8/8/P7/1N2K3 w - - 0 1", ptInvalid,
     ptUnknownEndgame},
    {"bishop against pawns", "4k3/p7/8/8/8/8/8/2B1K3 w - - 0 1", ptInvalid, ptBishop_vs_Pawns},
    {"rook against pawns", "4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", ptInvalid, ptRook_vs_Pawns},
    {"rook and pawn against pawn", "4k3/p7/8/8/8/8/P7/R3K3 w - - 0 1", ptInvalid, ptUnknownEndgame},
    {"knight against knight", "4k3/p5n1/8/8/8/8/P7/1N2K3 w - - 0 1", ptInvalid, ptKnight_vs_Knight},
    {"bishops on opposite colours", "4k3/p7/4b3/8/8/8/P7/2B1K3 w - - 0 1", ptInvalid,
     ptOppositeBishops},
    {"bishops on the same colour", "4k3/p7/3b4/8/8/8/P7/2B1K3 w - - 0 1", ptInvalid,
     ptSameColorBishops},
    {"knight against bishop", "4k3/p7/3b4/8/8/8/P7/1N2K3 w - - 0 1", ptInvalid, ptKnight_vs_Bishop},
    {"two knights against pawns", "4k3/p7/8/8/8/8/8/1N2KN2 w - - 0 1", ptInvalid, ptUnknownEndgame},
    {"rook against knight", "4k3/p5n1/8/8/8/8/P7/R3K3 w - - 0 1", ptInvalid, ptRook_vs_MinorPiece},
    {"queen against pawns", "4k3/ppp5/8/8/8/8/8/3QK3 w - - 0 1", ptInvalid, ptQueen_vs_Pawns},
    {"rook against rook", "r3k3/p7/8/8/8/8/P7/R3K3 w - - 0 1", ptInvalid, ptRookEndgame},
    {"two rooks against two rooks", "r3k2r/p7/8/8/8/8/P7/R3K2R w - - 0 1", ptInvalid,
     ptRookEndgame},
    {"two rooks against pawns", "4k3/p7/8/8/8/8/8/R3K2R w - - 0 1", ptInvalid, ptUnknownEndgame},
    // Signature 19 matches no rule; equal unit counts (two rooks and a queen
    // both count 2 major units) make it a mixed ending.
    {"two rooks against queen", "3qk3/p7/8/8/8/8/P7/R3K2R w - - 0 1", ptInvalid, ptMixedEndgame},
    {"queen against rook", "r3k3/p7/8/8/8/8/P7/3QK3 w - - 0 1", ptInvalid, ptQueen_vs_Rook},
    {"queen against queen", "3qk3/p7/8/8/8/8/P7/3QK3 w - - 0 1", ptInvalid, ptQueenEndgame},
    // 4.-6.
    {"equal units", "r3kb2/p7/8/8/8/8/P7/R3KN2 w - - 0 1", ptInvalid, ptMixedEndgame},
    {"unequal units, pawns on both sides", "r3kb2/p7/8/8/8/8/P7/3QK3 w - - 0 1", ptInvalid,
     ptUnknownEndgame},
    {"pawnless black 10 units behind", "4k3/8/8/8/8/8/P7/R3K2R w - - 0 1", ptInvalid,
     ptForceMateEndgame},
    {"pawnless black exactly 5 units behind", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", ptInvalid,
     ptForceMateEndgame},
    {"pawnless white 10 units behind", "r3k2r/p7/8/8/8/8/8/4K3 w - - 0 1", ptInvalid,
     ptForceMateEndgame},
};

TEST(ClassifyPosition, EveryBranch) {
  for (const ClassifierCase& c : classifier_cases) {
    const BOARD board = BoardFromFen(c.fen);
    // PositionTypeName returns a C string, so wrapping the expected name in std::string makes the
    // check compare text rather than pointers. A failure then prints both names.
    EXPECT_EQ(PositionTypeName(ClassifyPosition(board, c.hint)),
              std::string(PositionTypeName(c.expected)))
        << c.what << ": " << c.fen;
  }
}

TEST(ClassifyPosition, SideToMoveDoesNotMatter) {
  for (const ClassifierCase& c : classifier_cases) {
    std::string fen = c.fen;
    // The placement field has no spaces, so the first " w " is always the side-to-move field.
    fen[fen.find(" w ") + 1] = 'b';
    const BOARD board = BoardFromFen(fen);
    EXPECT_EQ(ClassifyPosition(board, c.hint), c.expected) << c.what;
  }
}

TEST(PositionTypeName, IsTheEnumeratorName) {
  // The names are listed in enumerator order, from 0 up to ptInvalid last.
  const char* const names[POSITION_TYPE_COUNT] = {
      "ptOpening",          "ptMiddlegame",         "ptMixedEndgame",     "ptRookEndgame",
      "ptQueenEndgame",     "ptKnight_vs_Knight",   "ptKnight_vs_Bishop", "ptSameColorBishops",
      "ptOppositeBishops",  "ptRook_vs_MinorPiece", "ptQueen_vs_Rook",    "ptKnight_vs_Pawns",
      "ptBishop_vs_Pawns",  "ptRook_vs_Pawns",      "ptQueen_vs_Pawns",   "ptPawnEndgame",
      "ptForceMateEndgame", "ptUnknownEndgame",     "ptInvalid"};
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t)
    EXPECT_STREQ(PositionTypeName(static_cast<PositionType>(t)), names[t]);
}

}  // namespace
