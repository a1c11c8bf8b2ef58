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

namespace {

// The term with its white wing counters and phase-scaled bonus.
struct TermCase {
  const char* fen;
  Pair score;
  int attack[3], defence[3];
};

void ExpectTerm(Term term, const TermCase& c) {
  EvaluationWorkArea work;
  EXPECT_EQ(TermOfBothColours(term, c.fen, &work), c.score) << c.fen;
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(work.wing_attack[WHITE][w], c.attack[w]) << c.fen << " wing " << w;
    EXPECT_EQ(work.wing_defence[WHITE][w], c.defence[w]) << c.fen << " wing " << w;
  }
}

// A bishop on g2 (or b2) with pawns on its long diagonal. Every case: table
// g2 (22, 20), no pawn on g3 -(4, 6) and king-side defence -2, g2 free of
// pawns with no black bishop on the light squares +(10, 8). The lowest pawn
// p on the diagonal gives k = rank index of p - 3, +1 for a white pawn.
TEST(BishopTerms, LongDiagonalBlockersAndPawnCount) {
  const TermCase cases[] = {
      // White f3, k = 0: (-3, -2), one pawn (8, 8); mobility only g2: (-32, -16).
      {"4k3/8/8/8/8/5P2/6B1/6K1 w - - 0 1", {1, 12}, {1, 0, 0}, {0, -1, 0}},
      // Black f3, k = -1: (-10, -5), defence -5.
      {"4k3/8/8/8/8/5p2/6B1/6K1 w - - 0 1", {-6, 9}, {1, 0, 0}, {0, -7, 0}},
      // e4: mobility g2, f3 (-30, -10), f3 in the ring (2, 0). White k = 1
      // (4, 3), defence +2; black k = 0.
      {"4k3/8/8/8/4P3/8/6B1/6K1 w - - 0 1", {12, 23}, {1, 0, 0}, {0, 0, 0}},
      {"4k3/8/8/8/4p3/8/6B1/6K1 w - - 0 1", {5, 18}, {1, 0, 0}, {0, -1, 0}},
      // d5: mobility 3 (-20, -8), e4 in the centre (4, 1), f3 (2, 0). White
      // k = 2 (8, 8) and an open diagonal; black k = 1 (4, 3).
      {"4k3/8/8/3P4/8/8/6B1/6K1 w - - 0 1", {30, 31}, {1, 0, 0}, {0, 1, 0}},
      {"4k3/8/8/3p4/8/8/6B1/6K1 w - - 0 1", {26, 26}, {1, 0, 0}, {0, 0, 0}},
      // c6: mobility 4 (-12, -5), centre 2 (8, 2), ring f3 (2, 0), c6 deep
      // (1, 0). White k = 3 (11, 11), attack +2; black k = 2 (8, 8).
      {"4k3/8/2P5/8/8/8/6B1/6K1 w - - 0 1", {46, 38}, {2, 0, 0}, {0, 1, 0}},
      {"4k3/8/2p5/8/8/8/6B1/6K1 w - - 0 1", {43, 35}, {1, 0, 0}, {0, 1, 0}},
      // b7: mobility 5 (-8, -3), ring f3 and c6 (4, 1), deep c6 and b7 (2, 0).
      // White k = 4 (14, 14), attack +4; black k = 3 (11, 11), attack +2.
      {"4k3/1P6/8/8/8/8/6B1/6K1 w - - 0 1", {56, 44}, {4, 0, 0}, {0, 1, 0}},
      {"4k3/1p6/8/8/8/8/6B1/6K1 w - - 0 1", {53, 41}, {2, 0, 0}, {0, 1, 0}},
      // More pawns behind f3: (6, 6), (4, 3), (1, 0), (-4, -2) for 2 to 5.
      {"4k3/8/8/8/4P3/5P2/6B1/6K1 w - - 0 1", {-1, 10}, {1, 0, 0}, {0, -1, 0}},
      {"4k3/8/8/3P4/4P3/5P2/6B1/6K1 w - - 0 1", {-3, 7}, {1, 0, 0}, {0, -1, 0}},
      {"4k3/8/2P5/3P4/4P3/5P2/6B1/6K1 w - - 0 1", {-6, 4}, {1, 0, 0}, {0, -1, 0}},
      {"4k3/1P6/2P5/3P4/4P3/5P2/6B1/6K1 w - - 0 1", {-11, 2}, {1, 0, 0}, {0, -1, 0}},
      // The queen side: b2 with a white pawn on c3 mirrors the f3 case.
      {"3k4/8/8/8/8/2P5/1B6/1K6 w - - 0 1", {1, 12}, {0, 1, 0}, {-1, 0, 0}},
      // An own knight on d5 relays the open diagonal to c6, b7 and a8:
      // mobility 6 (-6, -2), centre 2, ring 2, deep 3; open (24, 24).
      {"4k3/8/8/3N4/8/8/6B1/6K1 w - - 0 1", {61, 47}, {6, 0, 0}, {0, 3, 0}},
  };
  for (const TermCase& c : cases) ExpectTerm(&EvaluateBishops, c);
}

// A bad bishop: central pawns of its colour that cannot advance. The pairs
// differ only in the black d5 pawn that stops the white d4 pawn.
TEST(BishopTerms, BadBishopByMobilityAndKnights) {
  struct Case {
    const char* bad;
    const char* good;
    Pair difference;
    int attack, defence, bonus;  // differences of the centre counters and the bonus
  };
  const Case cases[] = {
      // f4: mobility 8: -(10, 8), centre -8 / -6; no knight: -(17, 15), -4 / -4.
      {"4k3/8/8/3p4/3P1B2/8/8/4K3 w - - 0 1",
       "4k3/8/8/8/3P1B2/8/8/4K3 w - - 0 1",
       {-27, -23},
       -12,
       -10,
       -5},
      // One knight: -(12, 10), -3 / -2; two knights: -(7, 5), -2 / -1.
      {"4k3/8/8/3p4/3P1B2/8/8/N3K3 w - - 0 1",
       "4k3/8/8/8/3P1B2/8/8/N3K3 w - - 0 1",
       {-22, -18},
       -11,
       -8,
       -5},
      {"4k3/8/8/3p4/3P1B2/8/8/N3K2N w - - 0 1",
       "4k3/8/8/8/3P1B2/8/8/N3K2N w - - 0 1",
       {-17, -13},
       -10,
       -7,
       -5},
      // h4 boxed in by its own g3 and g5 pawns: mobility 0: -(37, 30).
      {"4k3/8/8/3p2P1/3P3B/6P1/8/4K3 w - - 0 1",
       "4k3/8/8/6P1/3P3B/6P1/8/4K3 w - - 0 1",
       {-54, -45},
       -12,
       -10,
       -5},
      // h4 with its own knight on g3 (mobility 1): -(24, 18) and -(12, 10).
      {"4k3/8/8/3p2P1/3P3B/6N1/8/4K3 w - - 0 1",
       "4k3/8/8/6P1/3P3B/6N1/8/4K3 w - - 0 1",
       {-36, -28},
       -11,
       -8,
       -5},
  };
  for (const Case& c : cases) {
    EvaluationWorkArea bad, good;
    const Pair b = TermOfBothColours(&EvaluateBishops, c.bad, &bad);
    const Pair g = TermOfBothColours(&EvaluateBishops, c.good, &good);
    EXPECT_EQ((Pair{b.mg - g.mg, b.eg - g.eg}), c.difference) << c.bad;
    EXPECT_EQ(bad.wing_attack[WHITE][2] - good.wing_attack[WHITE][2], c.attack) << c.bad;
    EXPECT_EQ(bad.wing_defence[WHITE][2] - good.wing_defence[WHITE][2], c.defence) << c.bad;
    EXPECT_EQ(bad.phase_scaled_bonus - good.phase_scaled_bonus, c.bonus) << c.bad;
  }
  // On an open long diagonal a bishop is never bad: c4 and d3 stopped.
  const Pair open = TermOfBothColours(&EvaluateBishops, "4k3/8/8/2p5/2Pp4/3P4/6B1/6K1 w - - 0 1");
  const Pair free = TermOfBothColours(&EvaluateBishops, "4k3/8/8/8/2P5/3P4/6B1/6K1 w - - 0 1");
  EXPECT_EQ(open, free);
}

// The file status of a rook: 1 (only enemy pawns on the file), 0 (no pawns),
// 3 (own pawns only behind it), 2 (an own pawn nearest in front).
TEST(RookTerms, FileStatus) {
  const TermCase cases[] = {
      // Status 1: a black pawn on d6: (45, 85), file mobility 5 (6, 2), (18, 12).
      {"6k1/8/3p4/8/8/8/8/3R3K w - - 0 1", {69, 99}, {0, 0, 6}, {0, 0, 0}},
      // Status 3 with no safe square (a2 own pawn, a4 black pawn, b3 own
      // bishop): two pawns (33, 73), mobility 2 (-8, -2), -(50, 25), defence -16.
      {"7k/8/8/8/p7/RB6/P7/6K1 w - - 0 1", {-25, 46}, {0, 0, 0}, {-16, 0, 0}},
      // One safe square (a4): mobility 3 (-2, 0), -(40, 15), attack +2, defence -10.
      {"7k/8/8/p7/8/RB6/P7/6K1 w - - 0 1", {-9, 58}, {2, 0, 0}, {-10, 0, 0}},
      // Many: mobility 6 (8, 3), (2, 0), attack +6, defence -6.
      {"6k1/8/8/8/3R4/8/3P4/6K1 w - - 0 1", {55, 88}, {0, 0, 6}, {0, 0, -6}},
      // Status 2 behind a2 whose rank reaches the pawnless b-file: mobility
      // 1 (-10, -4), attack -4 and back, (-2, 1).
      {"6k1/8/8/8/8/8/P7/R5K1 w - - 0 1", {33, 82}, {0, 0, 0}, {0, 0, 0}},
      // Behind a2 with b2 beside it and the king on c1, whose pawnless file
      // the rank reaches: (-2, 1); trapped in the corner by its own king:
      // -(70, 50), -8 / -5.
      {"6k1/8/8/8/8/8/PP6/R1K5 w - - 0 1", {-49, 20}, {-8, 0, 0}, {-5, 0, 0}},
      // The nearest pawn in front decides: white d4 before black d6 is status
      // 2 (nothing more, not even the king's file); black d3 before white d5
      // is status 1, with the black king's file (38, 15) and attack +13.
      {"3k4/8/3p4/8/3P4/8/8/3R2K1 w - - 0 1", {31, 73}, {0, 0, 0}, {0, 0, 0}},
      {"3k4/8/8/3P4/8/3p4/8/3R2K1 w - - 0 1", {81, 98}, {0, 0, 19}, {0, 0, 0}},
      // Status 0 on the only open file with a black rook on it: (30, 23),
      // attack +12, defence +4; without it (36, 28), +14, +8.
      {"4r1k1/pppp1ppp/8/8/8/8/PPPP1PPP/4R1K1 w - - 0 1", {1, 28}, {0, 0, 12}, {0, 0, 4}},
      {"6k1/pppp1ppp/8/8/8/8/PPPP1PPP/4R1K1 w - - 0 1", {7, 33}, {0, 0, 14}, {0, 0, 8}},
      // Two open files: (15, 7), +6, +3; with a black rook (25, 16), +8, +2.
      {"6k1/ppp2ppp/8/8/8/8/PPP2PPP/4R1K1 w - - 0 1", {-2, 24}, {0, 0, 6}, {0, 0, 3}},
      {"4r1k1/ppp2ppp/8/8/8/8/PPP2PPP/4R1K1 w - - 0 1", {8, 33}, {0, 0, 8}, {0, 0, 2}},
      // Two white rooks on the only open file against one black rook: each
      // sees the other (6, 4) and counts as free: (36, 28).
      {"4r1k1/pppp1ppp/8/8/8/8/PPPPRPPP/4R1K1 w - - 0 1", {26, 74}, {0, 0, 28}, {0, 0, 18}},
  };
  for (const TermCase& c : cases) ExpectTerm(&EvaluateRooks, c);
}

// Safe squares of a queen beyond its second rank: empty squares that the
// enemy does not attack (in these positions every empty square it attacks).
TEST(QueenTerms, SafeSquares) {
  const TermCase opening[] = {
      // Boxed in on a3: -(112, 75), centre attack 6 - 16, queen-side
      // attack +10 (its file's king wing), defence -10.
      {"4k3/8/8/8/NN6/QN6/PP6/4K3 w - - 0 1", {-112, -75}, {10, 0, -10}, {-10, 0, 0}},
      // One safe square (b4): -(72, 45), -12, -8.
      {"4k3/8/8/2N5/N7/QN6/PP6/4K3 w - - 0 1", {-72, -45}, {10, 0, -6}, {-8, 0, 0}},
      // c3 reaches the first rank: table (2, 2), -(2, 5).
      {"4k3/8/8/8/8/2Q5/8/4K3 w - - 0 1", {0, -3}, {0, 0, 16}, {0, 0, 0}},
      // c4 reaches a2 but not the first rank: table (2, 0), -(12, 13), defence -2.
      {"4k3/8/8/8/2Q5/8/2P1N3/4K3 w - - 0 1", {-10, -13}, {0, 0, 16}, {0, 0, -2}},
      // e5 reaches neither: table (4, 0), -(12, 13) - (20, 10), defence -4.
      {"k7/8/8/4Q3/3PPP2/8/8/4K3 w - - 0 1", {-28, -23}, {0, 0, 16}, {0, 0, -4}},
  };
  for (const TermCase& c : opening) ExpectTerm(&EvaluateQueensOpening, c);
  // The middle-game form; both sides keep a castling right, so the king
  // distance terms do not apply.
  const TermCase middlegame[] = {
      {"4k2r/8/8/8/NN6/QN6/PP6/R3K2R w KQk - 0 1", {-110, -70}, {12, 0, -10}, {-10, 0, 0}},
      {"4k2r/8/8/2N5/N7/QN6/PP6/R3K2R w KQk - 0 1", {-70, -40}, {12, 0, -6}, {-8, 0, 0}},
      // c3 reaches c1: table (3, 3) only.
      {"4k2r/8/8/8/8/2Q5/8/R3K2R w KQk - 0 1", {3, 3}, {0, 0, 18}, {0, 0, 0}},
      // c4 reaches a2 and f7 next to the black king: table (2, 3), (8, 0)
      // and attack +4 there, -(14, 8) and defence -1.
      {"4k2r/8/8/8/2Q5/8/2P1N3/R3K2R w KQk - 0 1", {-4, -5}, {0, 0, 22}, {0, 0, -1}},
      // e5 next to the black king through e7: table (4, 3), (8, 0), -(20, 12), defence -4.
      {"4k2r/4p3/8/4Q3/3PPP2/8/8/R3K2R w KQk - 0 1", {-8, -9}, {0, 0, 22}, {0, 0, -4}},
  };
  for (const TermCase& c : middlegame) ExpectTerm(&EvaluateQueensMiddlegame, c);
}

}  // namespace
