#include <gtest/gtest.h>

#include "board/evaluation_attacks.h"
#include "evaluation/king_shelter.h"
#include "middlegame_test_support.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Sq;
using middlegame_test::Pair;
using middlegame_test::Prepare;
using middlegame_test::Unpack;

namespace {

// The shelter function and the square of a colour on the (possibly mirrored) board.
ShelterFunction ShelterOf(int colour) {
  return colour == WHITE ? &WhiteKingShelterStorm : &BlackKingShelterStorm;
}

TEST(DangerFactors, BoundariesAndCentreValues) {
  EXPECT_EQ(CoverFactor(-10), 1.0f);
  EXPECT_EQ(CoverFactor(5), 0.0f);
  EXPECT_EQ(CoverFactor(0), 0.172185814f);
  EXPECT_EQ(CoverFactor(-9), float(0.0347771834536 * 9 - 0.0000171074236 * 81 + 0.172185814));
  EXPECT_EQ(AttackFactor(30), 1.0f);
  EXPECT_EQ(AttackFactor(-5), 0.0f);
  EXPECT_EQ(AttackFactor(0), 0.07126673933070571f);
  // Values of the polynomial above 1 are clamped.
  EXPECT_EQ(AttackFactor(29), 1.0f);
  EXPECT_GT(AttackFactor(10), AttackFactor(9));
}

struct ShelterCase {
  const char* fen;
  const char* square;  // where white's king is tested
  Pair score;
  int attack_weight, cover_weight;
};

TEST(KingShelterStorm, WorkedShelters) {
  const ShelterCase cases[] = {
      // Three pawns in front of g1: (2, 6) + 3 x (28, 20) + (12, 6) for no
      // open file + (26, 15) for a complete second rank.
      {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", "g1", {124, 87}, -6, 14},
      // g3 instead of g2: an open second-rank file next to a pawn on f2
      // (10, 3); no pawn on s2 of the g-file but one on g3: (22, 13).
      {"6k1/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1",
       "g1",
       {2 + 28 + 22 + 28 + 12 + 10, 6 + 20 + 13 + 20 + 6 + 3},
       -6,
       8},
      // A king in the centre with the d- and e-pawns gone: (-80, -55), both
      // files without second- and third-rank pawns (-14, -12) each, f2 keeps
      // one file; black pawns on all three files.
      {"4k3/3ppp2/8/8/8/8/5P2/4K3 w - - 0 1",
       "e1",
       {-80 + 28 - 14 - 14 + 12 - 12, -55 + 20 - 12 - 12 + 6 - 7},
       -6,
       -10 - 10 + -9},
      // A storm pawn on g4: (13, 5), weight 7; the highest contact square
      // below it is g3, which f2 and h2 attack, one rank down: (8, 3), 10.
      {"6k1/5p1p/8/8/6p1/8/5PPP/6K1 w - - 0 1", "g1", {124 - 13 - 8, 87 - 5 - 3}, -6 + 7 + 10, 14},
      // The same storm pawn in contact with a white pawn on g3: (10, 2), -4;
      // g2 is then open with f2 beside it: (10, 3) and cover +8.
      {"6k1/5p1p/8/8/6p1/6P1/5P1P/6K1 w - - 0 1", "g1", {102 - 13 + 10, 68 - 5 + 2}, -6 + 7 - 4, 8},
      // A king beyond its second rank.
      {"6k1/8/8/8/8/4K3/8/8 w - - 0 1", "e3", {-200, -120}, 10, 0},
  };
  for (const ShelterCase& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      Prepare(work, board);
      const int colour = mirrored ? BLACK : WHITE;
      const int square = mirrored ? Sq(c.square) ^ 56 : Sq(c.square);
      const PackedScore score = ShelterOf(colour)(work, board, square);
      EXPECT_EQ(Unpack(score), c.score) << c.fen << " mirrored " << mirrored;
      EXPECT_EQ(work.king_safety[colour].attack_weight, c.attack_weight) << c.fen;
      EXPECT_EQ(work.king_safety[colour].cover_weight, c.cover_weight) << c.fen;
      EXPECT_EQ(work.king_safety[colour].cover_factor, CoverFactor(c.cover_weight));
      EXPECT_EQ(work.king_safety[colour].attack_factor, AttackFactor(c.attack_weight));
      // With attack_factor at most 0.5 there is no attacker set.
      EXPECT_EQ(work.king_safety[colour].king_attackers, 0u);
      EXPECT_EQ(work.king_safety[colour].near_defenders, SideAttackMask(board, colour, square));
    }
  }
}

TEST(KingShelterStorm, EnemyWingAttackFeedsTheAttackWeight) {
  const BOARD board = BoardFromFen("4k3/3ppp2/8/8/8/8/5P2/4K3 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  work.wing_attack[BLACK][0] = 5;
  work.wing_attack[BLACK][1] = 7;
  work.wing_attack[BLACK][2] = 9;
  WhiteKingShelterStorm(work, board, Sq("e1"));
  EXPECT_EQ(work.king_safety[WHITE].attack_weight, 5 + 7 + 9 - 6);
  // On the king side only a quarter of the centre counts.
  WhiteKingShelterStorm(work, board, Sq("g1"));
  const int distance_penalty = 8;  // the king on e1 is not next to g1
  // g- and h-file without black pawns: 9.
  EXPECT_EQ(work.king_safety[WHITE].attack_weight, 9 / 4 + 7 + distance_penalty + 9);
}

TEST(KingShelterStorm, AttackersAreCountedWhenTheFactorIsHigh) {
  // Black's wing counters make the attack factor exceed 0.5.
  const BOARD board = BoardFromFen("6k1/8/8/8/8/5n1q/5PPP/6K1 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  work.pieces[WHITE].attacked_squares = SideAttacks(board, WHITE);
  work.wing_attack[BLACK][1] = 30;
  const PackedScore with_attackers = WhiteKingShelterStorm(work, board, Sq("g1"));
  const KingSafetyFields& ks = work.king_safety[WHITE];
  ASSERT_GT(ks.attack_factor, 0.5f);
  const SquareSet attackers =
      KingAttackers(board, BLACK, Sq("g1"), SideAttackMask(board, BLACK, Sq("g8")),
                    ks.near_defenders, work.pawns[WHITE].pawn_attacks,
                    work.pieces[WHITE].minor_attacks, work.pieces[WHITE].attacked_squares);
  ASSERT_NE(attackers, 0u);
  EXPECT_EQ(ks.king_attackers, attackers);
  work.wing_attack[BLACK][1] = -30;
  const PackedScore without = WhiteKingShelterStorm(work, board, Sq("g1"));
  const int n = ZoraxBasic::PopCount(attackers);
  // The lower weight also changes nothing else of the score.
  EXPECT_EQ(MiddlegameHalf(with_attackers), MiddlegameHalf(without) - 16 * n);
  EXPECT_EQ(EndgameHalf(with_attackers), EndgameHalf(without) - 16 * n);
}

TEST(KingShelterAverage, CAndFFileKingsBlendTheirNeighbours) {
  struct Case {
    const char* fen;
    const char *king, *one, *three;
  };
  const Case cases[] = {
      {"6k1/pp3ppp/8/8/8/8/PP3PPP/2K5 w - - 0 1", "c1", "d1", "b1"},
      {"6k1/pp3ppp/8/8/8/8/PP3PPP/5K2 w - - 0 1", "f1", "e1", "g1"},
      {"6k1/pp3ppp/8/8/8/8/PPK2PPP/8 w - - 0 1", "c2", "d2", "b2"},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      const int colour = mirrored ? BLACK : WHITE;
      auto sq = [&](const char* name) { return mirrored ? Sq(name) ^ 56 : Sq(name); };
      EvaluationWorkArea work;
      Prepare(work, board);
      const PackedScore one = ShelterOf(colour)(work, board, sq(c.one));
      const PackedScore three = ShelterOf(colour)(work, board, sq(c.three));
      const KingSafetyFields expected = work.king_safety[colour];
      Prepare(work, board);
      const PackedScore average = KingShelterAverage(work, board, sq(c.king), ShelterOf(colour));
      EXPECT_EQ(MiddlegameHalf(average), (MiddlegameHalf(one) + 3 * MiddlegameHalf(three)) / 4);
      EXPECT_EQ(EndgameHalf(average), (EndgameHalf(one) + 3 * EndgameHalf(three)) / 4);
      EXPECT_EQ(work.king_safety[colour].attack_weight, expected.attack_weight);
      EXPECT_EQ(work.king_safety[colour].cover_weight, expected.cover_weight);
      EXPECT_EQ(work.king_safety[colour].near_defenders, expected.near_defenders);
    }
  }
  // Other kings are evaluated on their own square.
  const BOARD board = BoardFromFen("6k1/pp3ppp/8/8/8/2K5/PP3PPP/8 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  const PackedScore alone = WhiteKingShelterStorm(work, board, Sq("c3"));
  EXPECT_EQ(KingShelterAverage(work, board, Sq("c3"), &WhiteKingShelterStorm), alone);
}

TEST(TrappedKing, BackRankAndPawnInFront) {
  struct Case {
    const char* fen;
    Pair score;
    int attack_delta, cover_delta;
  };
  const Case cases[] = {
      // No flight square on the second rank, a black rook on the back rank.
      {"4r1k1/8/8/8/8/8/6PP/7K w - - 0 1", {-12, -6}, 0, -6},
      // The same without the rook's access: nothing.
      {"6k1/8/8/8/8/8/6PP/7K w - - 0 1", {0, 0}, 0, 0},
      // The only flight square holds an undefended black pawn.
      {"6k1/8/8/8/8/8/6Pp/7K w - - 0 1", {240, 200}, -10, 2},
      // ... defended by a pawn on g3: nothing.
      {"6k1/8/8/8/8/6p1/6Pp/7K w - - 0 1", {0, 0}, 0, 0},
      {"4r1k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", {-12, -6}, 0, -6},
      // Not in a corner: nothing.
      {"4r1k1/8/8/8/8/8/4PPPP/5K2 w - - 0 1", {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      const int colour = mirrored ? BLACK : WHITE;
      EvaluationWorkArea work;
      Prepare(work, board);
      work.pieces[colour ^ 1].attacked_squares = SideAttacks(board, colour ^ 1);
      work.king_safety[colour].attack_weight = 3;
      work.king_safety[colour].cover_weight = -2;
      const PackedScore score = colour == WHITE ? WhiteKingTrappedRookAndFactors(work, board)
                                                : BlackKingTrappedRookAndFactors(work, board);
      EXPECT_EQ(Unpack(score), c.score) << c.fen << " mirrored " << mirrored;
      const KingSafetyFields& ks = work.king_safety[colour];
      EXPECT_EQ(ks.attack_weight, 3 + c.attack_delta) << c.fen;
      EXPECT_EQ(ks.cover_weight, -2 + c.cover_delta) << c.fen;
      EXPECT_EQ(ks.attack_factor, AttackFactor(ks.attack_weight));
      EXPECT_EQ(ks.cover_factor, CoverFactor(ks.cover_weight));
    }
  }
}

}  // namespace
