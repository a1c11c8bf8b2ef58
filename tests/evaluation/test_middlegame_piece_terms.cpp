#include <gtest/gtest.h>

#include "board/evaluation_attacks.h"
#include "evaluation/middlegame_piece_terms.h"
#include "evaluation/square_tables.h"
#include "middlegame_test_support.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Sq;
using middlegame_test::Pair;
using middlegame_test::Prepare;
using middlegame_test::Unpack;

namespace {

using Term = PackedScore (*)(EvaluationWorkArea&, const BOARD&, int);

// The term of the colour on the position, and of the other colour on the
// mirrored position: both must agree.
Pair TermOfBothColours(Term term, const std::string& fen, EvaluationWorkArea* out = nullptr) {
  const BOARD board = BoardFromFen(fen);
  EvaluationWorkArea work;
  Prepare(work, board);
  const Pair white = Unpack(term(work, board, WHITE));
  const BOARD mirrored = BoardFromFen(fen, true);
  EvaluationWorkArea mirrored_work;
  Prepare(mirrored_work, mirrored);
  const Pair black = Unpack(term(mirrored_work, mirrored, BLACK));
  EXPECT_EQ(white, black) << fen;
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(work.wing_attack[WHITE][w], mirrored_work.wing_attack[BLACK][w]) << fen;
    EXPECT_EQ(work.wing_defence[WHITE][w], mirrored_work.wing_defence[BLACK][w]) << fen;
    EXPECT_EQ(work.wing_defence[BLACK][w], mirrored_work.wing_defence[WHITE][w]) << fen;
  }
  EXPECT_EQ(work.phase_scaled_bonus, -mirrored_work.phase_scaled_bonus) << fen;
  if (out) *out = work;
  return white;
}

TEST(PieceSquareTables, SpotValuesForBothColours) {
  // A knight on its second rank and a queen on its first rank score their
  // base and table values only (no pawns: n_p = 0, base -30 for a knight).
  struct Case {
    Term term;
    const char* fen;
    Pair expected;
  };
  const Case cases[] = {
      {&EvaluateKnightsOpening, "4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", {-30 + 15, -30 + 9}},
      {&EvaluateKnightsOpening, "4k3/8/8/8/8/8/4N3/3K4 w - - 0 1", {-30 + 14, -30 + 8}},
      {&EvaluateKnightsOpening, "k7/8/8/8/8/8/8/N3K3 w - - 0 1", {-30 - 71, -30 - 50}},
      {&EvaluateQueensOpening, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {4, 4}},
      {&EvaluateQueensOpening, "3k4/8/8/8/8/8/8/4QK2 w - - 0 1", {2, 0}},
      {&EvaluateQueensOpening, "4k3/8/8/8/8/8/8/1Q2K3 w - - 0 1", {-12, -7}},
  };
  for (const Case& c : cases) EXPECT_EQ(TermOfBothColours(c.term, c.fen), c.expected) << c.fen;

  struct TableCase {
    const std::int16_t* table;
    const char* square;
    int value;
  };
  const TableCase tables[] = {
      {kKnightOpeningMg, "a8", -260},
      {kKnightOpeningMg, "e2", 14},
      {kKnightOpeningEg, "f3", 12},
      {kKnightOpeningEg, "g3", 7},
      {kKnightMiddlegameMg, "f7", 34},
      {kKnightMiddlegameMg, "c7", 28},
      {kKnightMiddlegameEg, "f1", -12},
      {kKnightMiddlegameEg, "g3", 10},
      {kKnightWingWeight, "a1", -13},
      {kKnightWingWeight, "d7", 12},
      {kKnightWingWeight, "d2", 0},
      {kBishopMg, "b2", 22},
      {kBishopEg, "b7", -2},
      {kBishopMg, "c4", 26},
      {kBishopMg, "f4", 24},
      {kQueenOpeningMg, "e2", 8},
      {kQueenOpeningEg, "b7", -23},
      {kQueenOpeningEg, "a4", 2},
      {kQueenMiddlegameMg, "a7", -8},
      {kQueenMiddlegameEg, "d1", -2},
      {kQueenMiddlegameMg, "c8", 1},
  };
  for (const TableCase& t : tables) EXPECT_EQ(t.table[Sq(t.square)], t.value) << t.square;
}

TEST(KnightTerms, StartPositionAndPawnCount) {
  // 16 pawns: n_p = 8, (18, 18) per knight on top of b1/g1 (-25, -20).
  EXPECT_EQ(TermOfBothColours(&EvaluateKnightsOpening,
                              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            (Pair{2 * (18 - 25), 2 * (18 - 20)}));
}

TEST(KnightTerms, MiddlegameOutpost) {
  // e5 with no black pawn that could attack it; d4 supports it and is not
  // passed (c5): (43, 26) + (2, 2). With c2 in place of d4: (23, 13).
  // Both: base -24 (two pawns), e5 (44, 26), closedness 15: -5.
  EvaluationWorkArea work;
  const Pair supported =
      TermOfBothColours(&EvaluateKnightsMiddlegame, "4k3/8/8/2p1N3/3P4/8/8/4K3 w - - 0 1", &work);
  EXPECT_EQ(supported, (Pair{-24 + 44 - 5 + 43 + 2, -24 + 26 + 26 + 2}));
  EXPECT_EQ(work.knight_lists[WHITE].count, 1);
  EXPECT_EQ(work.knight_lists[WHITE].squares[0], Sq("e5"));
  EXPECT_EQ(work.pieces[WHITE].minor_attacks, board_tables.knight_attacks[Sq("e5")]);
  const Pair alone =
      TermOfBothColours(&EvaluateKnightsMiddlegame, "4k3/8/8/2p1N3/8/8/2P5/4K3 w - - 0 1");
  EXPECT_EQ(alone, (Pair{-24 + 44 - 5 + 23, -24 + 26 + 13}));
}

TEST(KnightTerms, OutpostCases) {
  struct Case {
    const char* fen;
    Pair opening;  // the outpost part of the score
  };
  // An opening knight on e5 against black pawns that could attack it.
  const Case cases[] = {
      // A black pawn on d7 can still attack e6 via d6 (not stopped).
      {"4k3/3p4/8/4N3/8/8/8/4K3 w - - 0 1", {-4, -2}},
      // ... stopped by the white pawn on d6.
      {"4k3/3p4/3P4/4N3/8/8/8/4K3 w - - 0 1", {10, 2}},
  };
  for (const Case& c : cases) {
    const Pair o = TermOfBothColours(&EvaluateKnightsOpening, c.fen);
    const BOARD board = BoardFromFen(c.fen);
    const int np = ZoraxBasic::PopCount(board.sides[WHITE].pawns | board.sides[BLACK].pawns) / 2;
    const Pair table{6 * np - 30 + kKnightOpeningMg[Sq("e5")],
                     6 * np - 30 + kKnightOpeningEg[Sq("e5")]};
    EXPECT_EQ(o, (Pair{table.mg + c.opening.mg, table.eg + c.opening.eg})) << c.fen;
  }
}

TEST(BishopTerms, TrappedOnTheSeventhRank) {
  // The g6 pawn defended by f7: -(180, 180); undefended: -(110, 110); the
  // defended g6 pawn on the bishop's colour also costs (2, 0).
  const Pair defended = TermOfBothColours(&EvaluateBishops, "4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1");
  const Pair alone = TermOfBothColours(&EvaluateBishops, "4k3/7B/6p1/8/8/8/p7/4K3 w - - 0 1");
  EXPECT_EQ(defended.mg - alone.mg, -180 + 110 - 2);
  EXPECT_EQ(defended.eg - alone.eg, -180 + 110);
}

TEST(BishopTerms, LongDiagonalAndPair) {
  // A fianchetto bishop on g2 with an empty long diagonal: (24, 24) and
  // +(10, 8) with no black bishop on its colour; no pawn on g3: -(4, 6).
  EvaluationWorkArea work;
  const Pair open = TermOfBothColours(&EvaluateBishops, "4k3/8/8/8/8/8/6B1/4K3 w - - 0 1", &work);
  // Table g2 (22, 20); mobility: b7..f3 inside b2-g7 plus g2 itself, h3 and
  // h1 outside: c = 6 (c1 = d5, e4 = 2, c2 = c6, f3 = 2, c3 = b7, a8, c6 = 3).
  EXPECT_EQ(open, (Pair{22 + 24 + 10 - 4 + (2 * 6 - 18) + 8 + 4 + 3,
                        20 + 24 + 8 - 6 + (6 - 8) + 2 + 1 + 0}));
  EXPECT_EQ(work.wing_defence[WHITE][1], 5 - 2);
  EXPECT_EQ(work.wing_attack[WHITE][0], 6);
  // The pair adds its closedness value and the phase-scaled bonus.
  EvaluationWorkArea pair_work;
  TermOfBothColours(&EvaluateBishops, "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", &pair_work);
  EXPECT_EQ(pair_work.phase_scaled_bonus, 10);
}

TEST(RookTerms, StartPositionAndPawnCount) {
  // Each rook: (45 - 96, 85 - 96) = (-51, -11), file mobility 1 (-10, -4),
  // boxed in behind its second-rank pawn: -(16, 5).
  EXPECT_EQ(
      TermOfBothColours(&EvaluateRooks, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
      (Pair{2 * (-51 - 10 - 16), 2 * (-11 - 4 - 5)}));
}

TEST(RookTerms, OpenFiles) {
  struct Case {
    const char* fen;
    int attack;  // white wing_attack of the rook's wing
  };
  const Case cases[] = {
      // The only file without pawns, no black rook on it.
      {"6k1/pppp1ppp/8/8/8/8/PPPP1PPP/4R1K1 w - - 0 1", 14},
      // The same with a black rook on it.
      {"4r1k1/pppp1ppp/8/8/8/8/PPPP1PPP/4R1K1 w - - 0 1", 12},
      // Two files without pawns.
      {"6k1/ppp2ppp/8/8/8/8/PPP2PPP/4R1K1 w - - 0 1", 6},
      {"4r1k1/ppp2ppp/8/8/8/8/PPP2PPP/4R1K1 w - - 0 1", 8},
  };
  for (const Case& c : cases) {
    EvaluationWorkArea work;
    TermOfBothColours(&EvaluateRooks, c.fen, &work);
    // e-file: wing 2; the black king on g8 is not on a neighbouring file.
    EXPECT_EQ(work.wing_attack[WHITE][2], c.attack) << c.fen;
  }
}

TEST(RookTerms, SeventhRankAndTrappedByTheKing) {
  struct Case {
    const char* fen;
    Pair score;
    int attack[3], defence[3];
  };
  const Case cases[] = {
      // On the seventh rank with the black king behind it, on one of many
      // open files: (45, 85), file mobility 7 (10, 4), open file (15, 7),
      // seventh rank (50, 28).
      {"6k1/R7/8/8/8/8/8/6K1 w - - 0 1",
       {45 + 10 + 15 + 50, 85 + 4 + 7 + 28},
       {6, 0, 14},
       {3, 0, 0}},
      // Boxed in on g1 by its own king on f1 without castling rights: four
      // pawns (45 - 24, 85 - 24), mobility 1 (-10, -4), behind g2 with h1
      // free (-12, -4), trapped (-70, -50).
      {"4k3/8/8/8/8/p7/5PPP/5KR1 w - - 0 1",
       {21 - 10 - 12 - 70, 61 - 4 - 4 - 50},
       {0, -12, 0},
       {0, -5, 0}},
  };
  for (const Case& c : cases) {
    EvaluationWorkArea work;
    EXPECT_EQ(TermOfBothColours(&EvaluateRooks, c.fen, &work), c.score) << c.fen;
    for (int w = 0; w < 3; ++w) {
      EXPECT_EQ(work.wing_attack[WHITE][w], c.attack[w]) << c.fen << " wing " << w;
      EXPECT_EQ(work.wing_defence[WHITE][w], c.defence[w]) << c.fen << " wing " << w;
    }
    EXPECT_EQ(work.phase_scaled_bonus, 32);
  }
}

TEST(QueenTerms, PinsAndTrappedQueen) {
  // A knight pinned against the queen by a bishop: -(30, 30) in the opening.
  const Pair pinned =
      TermOfBothColours(&EvaluateQueensOpening, "4k3/8/8/1b6/8/3N4/8/5Q1K w - - 0 1");
  const Pair free = TermOfBothColours(&EvaluateQueensOpening, "4k3/8/8/8/1b6/3N4/8/5Q1K w - - 0 1");
  EXPECT_EQ(pinned.mg - free.mg, -30);
  EXPECT_EQ(pinned.eg - free.eg, -30);
}

TEST(QueenTerms, MiddlegameKingProximity) {
  // Black cannot castle: the queen is pulled towards the black king by the
  // manhattan distance d: -(3d, d) and a wing weight.
  EvaluationWorkArea work;
  TermOfBothColours(&EvaluateQueensMiddlegame, "6k1/8/8/8/8/8/8/4Q1K1 w - - 0 1", &work);
  const int d = board_tables.manhattan_distance[Sq("e1")][Sq("g8")];
  EXPECT_EQ(d, 9);
  // Queen on e1: wing weight -2 (d = 9) on black's king wing (1) and +12 on
  // its own file's king wing (2) and +6 centre.
  EXPECT_EQ(work.wing_attack[WHITE][1], -2);
  EXPECT_EQ(work.wing_attack[WHITE][2], 12 + 6);
}

}  // namespace
