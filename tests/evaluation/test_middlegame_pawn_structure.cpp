#include <gtest/gtest.h>

#include "evaluation/middlegame_pawn_structure.h"
#include "evaluation/square_tables.h"
#include "middlegame_test_support.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::MirrorFen;
using evaluation_test::Sq;
using middlegame_test::Pair;
using middlegame_test::Prepare;
using middlegame_test::Unpack;

namespace {

struct Analysed {
  BOARD board;
  EvaluationWorkArea work;
};

// The position after the pawn-structure analysis with the opening tables.
void Analyse(Analysed& a, const std::string& fen, bool opening_tables = true) {
  a.board = BoardFromFen(fen);
  Prepare(a.work, a.board);
  if (opening_tables)
    PawnStructureAnalysis(a.work, a.board, kPawnOpeningMg, kPawnOpeningEg);
  else
    PawnStructureAnalysis(a.work, a.board, kPawnMiddlegameMg, kPawnMiddlegameEg);
}

TEST(PawnSquareTables, SpotValuesByRankAndFile) {
  // Squares whose value differs from the square mirrored left-right or top-bottom.
  struct Case {
    const std::int16_t* table;
    const char* square;
    int value;
  };
  const Case cases[] = {
      {kPawnOpeningMg, "c4", 10},     {kPawnOpeningMg, "f4", 6},      {kPawnOpeningMg, "c2", -8},
      {kPawnOpeningMg, "f2", -6},     {kPawnOpeningMg, "c7", 12},     {kPawnOpeningMg, "g5", -15},
      {kPawnOpeningEg, "f6", 6},      {kPawnOpeningEg, "c6", 8},      {kPawnOpeningEg, "d7", -6},
      {kPawnMiddlegameMg, "b2", -18}, {kPawnMiddlegameMg, "g2", -15}, {kPawnMiddlegameMg, "d6", 26},
      {kPawnMiddlegameEg, "b3", -7},  {kPawnMiddlegameEg, "f2", -4},  {kPawnMiddlegameEg, "d5", 21},
      {kPhalanxMg, "d6", 24},         {kPhalanxEg, "f4", 8},          {kPhalanxEg, "c4", 6},
      {kPhalanxEg, "a2", 6},          {kDefendedMg, "c5", 6},         {kDefendedEg, "c5", 7},
      {kDefendedEg, "f5", 6},         {kDefendedEg, "b3", 5},         {kPawnOpeningMg, "d1", 0},
      {kPawnOpeningMg, "d8", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[Sq(c.square)], c.value) << c.square;
}

TEST(PawnStructureAnalysis, StartPositionIsBalanced) {
  for (const bool opening : {true, false}) {
    Analysed a;
    Analyse(a, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", opening);
    EXPECT_EQ(a.work.pawn_score, PACKED_ZERO);
    EXPECT_EQ(a.work.endgame_pawn_score, 0);
    for (int w = 0; w < 3; ++w) {
      EXPECT_EQ(a.work.wing_counters[WHITE].attack[w], a.work.wing_counters[BLACK].attack[w]);
      EXPECT_EQ(a.work.wing_counters[WHITE].defence[w], a.work.wing_counters[BLACK].defence[w]);
    }
    // The d2/e2 patterns: -6 (both) -4 (d2 free ahead) on the centre attack.
    EXPECT_EQ(a.work.wing_counters[WHITE].attack[2], -6 - 4 - 5 + 0);
  }
}

// Whole results of small structures, each also checked for black on the
// mirrored position (the score and the end-game value negated, the counters
// exchanged between the colours).
struct WorkedCase {
  const char* fen;
  Pair score;
  int endgame;
  int attack[2][3];
  int defence[2][3];
};

TEST(PawnStructureAnalysis, WorkedStructuresForBothColours) {
  const WorkedCase cases[] = {
      // Connected front passers b6, c5: (50, 44) x 9 / 8 and 9 x 65 / 8 for
      // the pair, tables -14/-2 and 5/7, the queen-side majority (10, 18),
      // the c5 defender of b6 off the edge, undefended: -(2, 8).
      {"4k3/8/1P6/2P5/8/8/8/4K3 w - - 0 1",
       {55, 64},
       108 + 72 + 73 + 20 - 3,
       {{5, 0, 0}, {0, 0, 0}},
       {{0, 0, -2}, {-5, 0, 0}}},
      // Isolated doubled e-pawns with a black pawn on e6 at distance 1:
      // (10, 30) and 24 for the file; the lone e6 pawn is isolated too.
      {"4k3/8/4p3/4P3/4P3/8/8/4K3 w - - 0 1",
       {42, 10},
       -24 + 10,
       {{0, 0, -1 + 1}, {0, 0, 0}},
       {{0, 0, -7}, {0, 0, -2}}},
      // Tripled isolated e-pawns, nothing ahead: (90, 90) and 25 for the file;
      // tables (56, 36); the king-side majority (10, 18) and 20 (its pawns
      // are passed); e2 with e3: -(20, 12); d4 and d5 controlled (12, 4)
      // each; more centre pawns (2, 2); e4 passer 7 x 60 / 8 = 52.
      {"4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1",
       {-18, -38},
       -25 + 52 + 20,
       {{0, 2, -2 - 6 + 6 + 6 + 1}, {0, 0, 0}},
       {{0, 0, -8 - 6}, {0, 0, 0}}},
      // A black pawn on e6 two ranks ahead: (82, 85) and 20; no passer, no
      // majority; black's e6 table -(16, 10) and its isolated penalty at
      // distance 2 +(4, 12), +10; d4 is in black's span attacks: (4, 2), +4.
      {"4k3/8/4p3/8/4P3/4P3/4P3/4K3 w - - 0 1",
       {-52, -55},
       -20 + 10,
       {{0, 0, -2 - 6 + 4 + 1}, {0, 0, 0}},
       {{0, 0, -8 - 6}, {0, 0, -2}}},
      // With a d2 pawn the e-file is not isolated: (70, 70) and 8; e2 phalanx
      // (0, 0), e3 defended (0, 3); passers d2 and e4 connected: (18, 20) x 7
      // / 8 and 6 x 30 / 8; the d2 defender is a phalanx pawn (0, 3); d2 and
      // e2 -(20, 8), d2 with d3 free -4 / -2, e2 with e3 -(20, 12); e5 in
      // white's span attacks only (1, 2) and defence +2.
      {"4k3/8/8/8/4P3/4P3/3PP3/4K3 w - - 0 1",
       {4, 3},
       -8 + 42 + 52 + 22 + 2 + 20,
       {{0, 2, -2 + 3 - 6 - 4 - 6 + 6 + 6 + 1}, {0, 0, 0}},
       {{0, 0, -8 + 1 - 4 - 2 - 6 + 2}, {0, 0, -5}}},
      // A queen-side majority a4, b4 against a5: (10, 18) and 20, attack +2;
      // a4 rammed: majority pawn (6, 0) and 5, then -(7, 2) and -4, attack
      // -4, black defence +3; b4: (6, 0) and 5, attack +2. Tables, phalanx
      // a4 (2, 2) and b4 (6, 2); a5 isolated with a pawn in front: +(4, 12), +10.
      {"4k3/8/8/p7/PP6/8/8/4K3 w - - 0 1",
       {12, 26},
       10 + 20 + 5 + 5 - 4,
       {{0, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const WorkedCase& c : cases) {
    for (const bool mirrored : {false, true}) {
      Analysed a;
      Analyse(a, mirrored ? MirrorFen(c.fen) : c.fen);
      const int sign = mirrored ? -1 : 1;
      const Pair expected{sign * c.score.mg, sign * c.score.eg};
      EXPECT_EQ(Unpack(a.work.pawn_score), expected) << c.fen << " mirrored " << mirrored;
      EXPECT_EQ(a.work.endgame_pawn_score, sign * c.endgame) << c.fen << " mirrored " << mirrored;
      for (int colour = 0; colour < 2; ++colour) {
        const int own = mirrored ? colour ^ 1 : colour;
        for (int w = 0; w < 3; ++w) {
          EXPECT_EQ(a.work.wing_counters[own].attack[w], c.attack[colour][w]) << c.fen << w;
          EXPECT_EQ(a.work.wing_counters[own].defence[w], c.defence[colour][w]) << c.fen << w;
        }
      }
    }
  }
}

TEST(PawnStructureAnalysis, IsolatedCentrePawnAgainstItsNeighbours) {
  // White's centre counters: the isolated d4 pawn (+8 attack, -4 and -10
  // defence), e5 controlled (+6) and the centre-pawn majority (+1). A black
  // pawn on c6 turns +8 into +6, one on e6 into +5 (and cancels the
  // majority); both also control d5, which makes d4 backward (-1 attack,
  // -3 defence).
  struct Case {
    const char* fen;
    int white_attack, white_defence;
  };
  const Case cases[] = {
      {"4k3/pp4p1/8/8/3P4/8/8/4K3 w - - 0 1", 8 + 6 + 1, -14},
      {"4k3/pp4p1/2p5/8/3P4/8/8/4K3 w - - 0 1", 6 + 6 + 1 - 1, -14 - 3},
      {"4k3/pp4p1/4p3/8/3P4/8/8/4K3 w - - 0 1", 5 + 6 - 1, -14 - 3},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      Analysed a;
      Analyse(a, mirrored ? MirrorFen(c.fen) : c.fen);
      const int own = mirrored ? BLACK : WHITE;
      EXPECT_EQ(a.work.wing_counters[own].attack[2], c.white_attack) << c.fen;
      EXPECT_EQ(a.work.wing_counters[own].defence[2], c.white_defence) << c.fen;
    }
  }
  // The isolated-pawn penalty itself: -12 and -10 in the end-game value.
  Analysed with_pawn, without;
  Analyse(with_pawn, "4k3/8/8/8/3P4/8/8/4K3 w - - 0 1");
  Analyse(without, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // d4 is a passer: 7 x 60 / 8 = 52 on top.
  EXPECT_EQ(with_pawn.work.endgame_pawn_score - without.work.endgame_pawn_score, -22 + 52);
}

TEST(PawnStructureAnalysis, WeakAndFarBlockedPawns) {
  Analysed a;
  Analyse(a, "4k3/8/4p3/4P3/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(a.work.pawns[WHITE].far_blocked_pawns, evaluation_test::Squares({"e4", "e5"}));
  EXPECT_EQ(a.work.pawns[BLACK].far_blocked_pawns, evaluation_test::Squares({"e6"}));
  EXPECT_EQ(a.work.pawns[WHITE].weak_pawns,
            a.work.pawns[WHITE].isolated_pawns | a.work.pawns[WHITE].backward_pawns);
  EXPECT_NE(a.work.pawns[WHITE].weak_pawns, 0u);
}

TEST(PawnStructureDynamic, MajorityAgainstTheKings) {
  // White's queen-side majority of four files against three pawns.
  struct Case {
    const char* fen;
    Pair score;
    int attack, bonus;
  };
  const Case cases[] = {
      {"6k1/ppp5/8/8/8/8/PPPP4/4K3 w - - 0 1", {7, 20}, 2, 12},  // king on the other wing
      {"1k6/ppp5/8/8/8/8/PPPP4/4K3 w - - 0 1", {14, 5}, 5, 20},  // 4 files against 3
      {"1k6/ppp5/8/8/8/8/PPP5/4K3 w - - 0 1", {0, 0}, 0, 0},     // no majority at all
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      Prepare(work, board);
      const int sign = mirrored ? -1 : 1;
      EXPECT_EQ(Unpack(MajorityAndKingsTerm(work, board)),
                (Pair{sign * c.score.mg, sign * c.score.eg}))
          << c.fen;
      EXPECT_EQ(work.wing_attack[mirrored ? BLACK : WHITE][0], c.attack) << c.fen;
      EXPECT_EQ(work.phase_scaled_bonus, sign * c.bonus) << c.fen;
    }
  }
}

TEST(PawnStructureDynamic, PassedPawnFileAndBlockade) {
  struct Case {
    const char* fen;
    const char* passer;
    Pair score;
    int enemy_defence;  // wing 2 (e-file)
  };
  const Case cases[] = {
      {"7k/4n3/4P3/8/8/8/8/K7 w - - 0 1", "e6", {-30, -28}, 2},      // knight blockade
      {"8/4k3/4P3/8/8/8/8/K7 b - - 0 1", "e6", {-37, -35}, 2},       // king: x 10 / 8
      {"7k/8/4P3/8/8/8/8/K3R3 w - - 0 1", "e6", {5 + 8, 5 + 6}, 0},  // own rook behind, free
      {"7k/8/8/8/4P3/8/K7/4r3 w - - 0 1", "e4", {-2, -4}, 0},        // enemy rook behind
      {"4r2k/8/8/8/4P3/8/8/K7 w - - 0 1", "e4", {0, -2}, 0},         // enemy rook ahead
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      Prepare(work, board);
      const int colour = mirrored ? BLACK : WHITE;
      const int square = mirrored ? Sq(c.passer) ^ 56 : Sq(c.passer);
      EXPECT_EQ(Unpack(PassedPawnFileTerm(work, board, colour, square)), c.score) << c.fen;
      EXPECT_EQ(work.wing_defence[colour ^ 1][2], c.enemy_defence) << c.fen;
    }
  }
}

TEST(PawnStructureDynamic, BlockedCentre) {
  struct Case {
    const char* fen;
    Pair score;
    int attack, defence;  // white's centre counters
  };
  const Case cases[] = {
      // d2 with d3 occupied: -(28, 18), -6 / -4; e2 too: twice.
      {"4k3/8/8/8/8/3N4/3P4/4K3 w - - 0 1", {-28, -18}, -6, -4},
      {"4k3/8/8/8/8/3pp3/3PP3/4K3 w - - 0 1", {-56, -36}, -12, -8},
      // c2 with a piece on c3: -(10, 8), -2; with d4 against d5: -(25, 25), -4.
      {"4k3/8/8/8/8/2B5/2P5/4K3 w - - 0 1", {-10, -8}, -2, 0},
      {"4k3/8/8/3p4/3P4/2N5/2P5/4K3 w - - 0 1", {-25, -25}, -4, 0},
      // A pawn on c3 is no piece.
      {"4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      Prepare(work, board);
      const int sign = mirrored ? -1 : 1;
      const int colour = mirrored ? BLACK : WHITE;
      EXPECT_EQ(Unpack(BlockedCentreTerm(work, board)),
                (Pair{sign * c.score.mg, sign * c.score.eg}))
          << c.fen << " mirrored " << mirrored;
      EXPECT_EQ(work.wing_attack[colour][2], c.attack) << c.fen;
      EXPECT_EQ(work.wing_defence[colour][2], c.defence) << c.fen;
    }
  }
}

TEST(PawnStructureDynamic, IsolatedCentrePawnByMaterial) {
  struct Case {
    const char* fen;
    Pair score;
  };
  const Case cases[] = {
      // Signature 62: (25, 0); the dark-squared bishop on c1 does not see
      // d4: +1.
      {"rnbqkbnr/pp3ppp/4p3/8/3P4/8/PP3PPP/RNBQKBNR w KQkq - 0 1", {25 + 1, 0}},
      {"4k3/pp3ppp/4p3/8/3P4/8/PP3PPP/3RK3 w - - 0 1", {-16 + 6, -18 + 6}},
      // Both sides with an isolated d-pawn: nothing.
      {"4k3/pp3ppp/8/3p4/3P4/8/PP3PPP/4K3 w - - 0 1", {0, 0}},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      Prepare(work, board);
      const int sign = mirrored ? -1 : 1;
      EXPECT_EQ(Unpack(IsolatedCentrePawnTerm(work, board)),
                (Pair{sign * c.score.mg, sign * c.score.eg}))
          << c.fen << " mirrored " << mirrored;
    }
  }
}

}  // namespace
