// The draw and resignation advisor: scripted score sequences, the loss
// thresholds, and the tablebase states on tables made by our table builder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bitbases/tablebase_builder.h"
#include "bitbases/tablebase_material.h"
#include "bitbases/zorax_tablebases.h"
#include "board/user_board.h"
#include "evaluation/draw_resign_advisor.h"
#include "evaluation/position_type.h"

namespace {

using ZoraxEvaluation::DrawResignAdvisor;

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kNoQueens = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1";

DrawResignAdvisor FreshAdvisor(bool computer = false, int contempt = 0) {
  DrawResignAdvisor advisor;
  advisor.Init();
  advisor.opponent_is_computer = computer;
  advisor.SetContempt(contempt);
  return advisor;
}

// Every field that Reset sets, with its reset value.
void ExpectResetValues(const DrawResignAdvisor& a) {
  EXPECT_EQ(a.last_score, 1000000);
  EXPECT_FALSE(a.being_mated);
  EXPECT_EQ(a.moves_to_mate, -1);
  EXPECT_EQ(a.searches_since_reset, 0);
  EXPECT_EQ(a.searches_since_offer, 1000);
  EXPECT_EQ(a.equal_streak, 0);
  EXPECT_EQ(a.small_score_streak, 0);
  EXPECT_EQ(a.losing_streak, 0);
  EXPECT_EQ(a.below_contempt_streak, 0);
  EXPECT_EQ(a.above_contempt_streak, 0);
  EXPECT_EQ(a.tablebase_state, 4);
  EXPECT_FALSE(a.draw_offer_pending);
}

void Scramble(DrawResignAdvisor& a) {
  a.last_score = -5;
  a.being_mated = true;
  a.moves_to_mate = 3;
  a.searches_since_reset = 9;
  a.searches_since_offer = 2;
  a.equal_streak = a.small_score_streak = a.losing_streak = 4;
  a.below_contempt_streak = a.above_contempt_streak = 5;
  a.tablebase_state = 1;
  a.draw_offer_pending = true;
}

TEST(DrawResignAdvisorTest, InitResetAndContemptChanges) {
  DrawResignAdvisor a;
  a.opponent_is_computer = true;
  a.contempt = 30;
  Scramble(a);
  a.Init();
  ExpectResetValues(a);
  EXPECT_FALSE(a.opponent_is_computer);
  EXPECT_EQ(a.contempt, 0);

  // Reset keeps the opponent kind and the contempt.
  a.opponent_is_computer = true;
  a.contempt = 30;
  Scramble(a);
  a.Reset();
  ExpectResetValues(a);
  EXPECT_TRUE(a.opponent_is_computer);
  EXPECT_EQ(a.contempt, 30);

  // The current contempt again keeps everything.
  Scramble(a);
  a.SetContempt(30);
  EXPECT_EQ(a.last_score, -5);
  EXPECT_EQ(a.equal_streak, 4);
  EXPECT_TRUE(a.draw_offer_pending);

  // A new contempt resets the streaks.
  a.SetContempt(-7);
  ExpectResetValues(a);
  EXPECT_EQ(a.contempt, -7);
  EXPECT_TRUE(a.opponent_is_computer);
}

// One score after another with contempt 10 in the start position (queens on
// the board: small means |s| <= 17).
TEST(DrawResignAdvisorTest, StreaksFollowTheScores) {
  DrawResignAdvisor a = FreshAdvisor(false, 10);
  const UserBoard game(kStart);
  const struct {
    int score, below, above, equal, small;
  } steps[] = {
      {10, 0, 0, 1, 1},  {10, 0, 0, 2, 2},  {-5, 1, 0, 0, 3},  {-4, 0, 0, 0, 4},
      {-17, 1, 0, 0, 5}, {-18, 2, 0, 0, 0}, {25, 0, 1, 0, 0},  {40, 0, 2, 0, 0},
      {24, 0, 0, 0, 0},  {17, 0, 0, 0, 1},  {-30, 1, 0, 0, 0}, {10, 0, 0, 1, 1},
  };
  int searches = 0;
  for (const auto& s : steps) {
    a.Update(game, s.score);
    ++searches;
    EXPECT_EQ(a.below_contempt_streak, s.below) << "step " << searches;
    EXPECT_EQ(a.above_contempt_streak, s.above) << "step " << searches;
    EXPECT_EQ(a.equal_streak, s.equal) << "step " << searches;
    EXPECT_EQ(a.small_score_streak, s.small) << "step " << searches;
    EXPECT_EQ(a.last_score, s.score);
    EXPECT_EQ(a.searches_since_reset, searches);
    EXPECT_EQ(a.searches_since_offer, 1000 + searches);
    EXPECT_EQ(a.losing_streak, 0);
    EXPECT_EQ(a.tablebase_state, 4);
  }
}

TEST(DrawResignAdvisorTest, SmallScoreLimitDependsOnQueens) {
  const struct {
    const char* fen;
    int score;
    bool small;
  } cases[] = {
      {kStart, 17, true},     {kStart, -17, true},     {kStart, 18, false},
      {kStart, -18, false},   {kNoQueens, 25, true},   {kNoQueens, -25, true},
      {kNoQueens, 26, false}, {kNoQueens, -26, false}, {kNoQueens, -2147483647 - 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawResignAdvisor::IsSmallScore(UserBoard(c.fen).CurrentBoard(), c.score), c.small)
        << c.fen << " " << c.score;
  }
}

TEST(DrawResignAdvisorTest, MateScoresAgainstTheEngine) {
  DrawResignAdvisor a = FreshAdvisor(true);
  const UserBoard game(kStart);
  const struct {
    int score;
    bool being_mated;
    int moves_to_mate;
  } steps[] = {
      {-32765, true, 1},   // lower than the reset score
      {-32765, false, 1},  // not lower than the score before
      {-31768, false, 500}, {-32000, true, 384}, {-31767, false, -1},  // no mate score
      {-32767, true, 1},  // the division truncates toward zero
      {-32764, false, 2},   {-32763, false, 2},  {-32766, true, 1},
  };
  for (const auto& s : steps) {
    a.Update(game, s.score);
    EXPECT_EQ(a.being_mated, s.being_mated) << s.score;
    EXPECT_EQ(a.moves_to_mate, s.moves_to_mate) << s.score;
  }
}

// The threshold at which a score counts as lost: the threshold itself is lost,
// one point above it is not.
TEST(DrawResignAdvisorTest, LossThresholds) {
  const char* const opposite_bishops = "4k3/5ppp/3b4/8/8/8/PPP1B3/4K3 w - - ";
  const char* const opposite_bishops_few = "4k3/7p/3b4/8/8/8/P3B3/4K3 w - - ";
  const char* const same_bishops = "4k3/5ppp/2b5/8/8/8/PPP1B3/4K3 w - - ";
  const char* const rooks_one_pawn = "4k3/3r4/8/8/8/8/3R1P2/4K3 w - - ";
  const char* const queens_one_pawn = "3qk3/3r4/8/8/8/8/3R1P2/3QK3 w - - ";
  const char* const three_pawns = "4k3/3r2p1/8/8/8/8/3R1PP1/4K3 w - - ";
  const char* const eight_men = "rn2k3/3r4/8/8/8/8/3R1PP1/RN2K3 w - - ";
  const char* const nine_men = "rn2k3/3r4/8/8/8/8/3R1PP1/RN2K1N1 w - - ";
  const char* const no_queens = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - ";
  const char* const queens = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - ";
  const struct {
    const char* placement;
    int clock;
    bool computer;
    int threshold;
  } cases[] = {
      // Base thresholds, with and without queens.
      {no_queens, 0, false, -250},
      {no_queens, 0, true, -440},
      {queens, 0, false, -320},
      {queens, 0, true, -510},
      // At most two pawns and eight other men.
      {rooks_one_pawn, 0, false, -450},
      {rooks_one_pawn, 0, true, -1040},
      {queens_one_pawn, 0, false, -520},
      {queens_one_pawn, 0, true, -1110},
      {eight_men, 0, false, -450},
      {nine_men, 0, false, -250},
      {three_pawns, 0, false, -250},
      // Half-move clock bands.
      {no_queens, 39, false, -250},
      {no_queens, 40, false, -290},
      {no_queens, 59, false, -290},
      {no_queens, 60, false, -300},
      {no_queens, 64, false, -300},
      {no_queens, 65, false, -320},
      {no_queens, 69, false, -320},
      {no_queens, 70, false, -350},
      {no_queens, 75, false, -400},
      {no_queens, 80, false, -450},
      {no_queens, 84, true, -640},
      {no_queens, 85, false, -500},
      {no_queens, 89, true, -690},
      // Opposite-coloured bishops: 400 lower and the band doubled.
      {opposite_bishops, 0, false, -650},
      {opposite_bishops, 60, false, -750},
      {opposite_bishops, 85, true, -1340},
      {opposite_bishops_few, 85, false, -1350},
      {same_bishops, 60, false, -300},
  };
  for (const auto& c : cases) {
    const std::string fen = std::string(c.placement) + std::to_string(c.clock) + " 60";
    const UserBoard game(fen);
    DrawResignAdvisor a = FreshAdvisor(c.computer);
    EXPECT_TRUE(a.IsLosing(game.CurrentBoard(), c.threshold)) << fen << " computer " << c.computer;
    EXPECT_FALSE(a.IsLosing(game.CurrentBoard(), c.threshold + 1))
        << fen << " computer " << c.computer;
  }
  EXPECT_EQ(ZoraxEvaluation::ClassifyPosition(
                UserBoard(std::string(opposite_bishops) + "0 1").CurrentBoard(),
                ZoraxEvaluation::ptInvalid),
            ZoraxEvaluation::ptOppositeBishops);
}

// Near the fifty-move limit no score counts as lost, and the losing streak
// breaks.
TEST(DrawResignAdvisorTest, NoLossFromHalfMoveClock90) {
  for (bool computer : {false, true}) {
    DrawResignAdvisor a = FreshAdvisor(computer);
    for (int clock : {88, 89, 90, 99}) {
      const UserBoard game("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - " +
                           std::to_string(clock) + " 70");
      ASSERT_EQ(game.CurrentBoard().Current().half_move_clock, clock);
      a.Update(game, -30000);
      EXPECT_EQ(a.losing_streak, clock < 90 ? clock - 87 : 0) << clock;
      EXPECT_EQ(a.ShouldAcceptDraw(), clock < 90) << clock;
    }
  }
}

TEST(DrawResignAdvisorTest, FirstSearchAfterResetNeverOffers) {
  for (bool computer : {false, true}) {
    DrawResignAdvisor a = FreshAdvisor(computer, 12);
    const UserBoard game(kStart);
    a.Update(game, 12);
    EXPECT_EQ(a.equal_streak, 1);
    EXPECT_FALSE(a.ShouldOfferDraw());
    EXPECT_FALSE(a.ShouldAcceptDraw());
    a.Update(game, 12);
    EXPECT_TRUE(a.ShouldOfferDraw()) << computer;
    EXPECT_TRUE(a.ShouldAcceptDraw()) << computer;
    // With an offer of the opponent pending, the engine answers it instead.
    a.draw_offer_pending = true;
    EXPECT_FALSE(a.ShouldOfferDraw());
    EXPECT_TRUE(a.ShouldAcceptDraw());
  }
}

// After its own offer the engine waits 8 searches before offering a human
// a draw again; a computer gets the next offer at once.
TEST(DrawResignAdvisorTest, OffersToHumansAreSpacedOut) {
  for (bool computer : {false, true}) {
    DrawResignAdvisor a = FreshAdvisor(computer);
    const UserBoard game(kStart);
    a.Update(game, 0);
    a.Update(game, 0);
    ASSERT_TRUE(a.ShouldOfferDraw());
    a.searches_since_offer = 0;  // the engine offered
    for (int search = 1; search <= 8; ++search) {
      a.Update(game, 0);
      EXPECT_EQ(a.ShouldOfferDraw(), computer || search >= 8) << "search " << search;
      EXPECT_TRUE(a.ShouldAcceptDraw());
    }
  }
}

// Fifteen small scores in a row make a draw acceptable and worth offering,
// unless the scores have stood well above the contempt for 7 searches.
TEST(DrawResignAdvisorTest, LongRunOfSmallScores) {
  const struct {
    int contempt;
    bool draw;
  } cases[] = {{0, true}, {-9, true}, {-10, false}, {30, true}};
  for (const auto& c : cases) {
    DrawResignAdvisor a = FreshAdvisor(true, c.contempt);
    const UserBoard game(kStart);
    for (int search = 1; search <= 14; ++search) {
      a.Update(game, 5);
      EXPECT_FALSE(a.ShouldOfferDraw()) << c.contempt << " search " << search;
      EXPECT_EQ(a.ShouldAcceptDraw(), c.contempt == 30 && search > 5)
          << c.contempt << " search " << search;
    }
    a.Update(game, 5);
    EXPECT_EQ(a.small_score_streak, 15);
    EXPECT_EQ(a.ShouldOfferDraw(), c.draw) << c.contempt;
    EXPECT_EQ(a.ShouldAcceptDraw(), c.draw) << c.contempt;
    a.Update(game, 18);  // breaks the run
    EXPECT_FALSE(a.ShouldOfferDraw()) << c.contempt;
  }
}

// The run above the contempt that still allows a draw is at most 6 searches:
// nine scores of 0 and then scores of 5 with contempt -10 (5 >= -10 + 15),
// all of them small.
TEST(DrawResignAdvisorTest, SmallScoresAboveTheContemptForSevenSearchesRefuseTheDraw) {
  DrawResignAdvisor a = FreshAdvisor(true, -10);
  const UserBoard game(kStart);
  for (int search = 0; search < 9; ++search) a.Update(game, 0);
  for (int above = 1; above <= 7; ++above) {
    a.Update(game, 5);
    ASSERT_EQ(a.above_contempt_streak, above);
    const bool run_long_enough = a.small_score_streak >= 15;
    EXPECT_EQ(a.ShouldAcceptDraw(), run_long_enough && above < 7) << above;
    EXPECT_EQ(a.ShouldOfferDraw(), run_long_enough && above < 7) << above;
  }
  EXPECT_EQ(a.small_score_streak, 16);
  // Five searches at least 15 below the contempt are not enough; six are.
  DrawResignAdvisor b = FreshAdvisor(true, 40);
  for (int search = 1; search <= 6; ++search) {
    b.Update(game, 25);
    EXPECT_EQ(b.ShouldAcceptDraw(), search == 6) << search;
  }
  b.Update(game, 26);  // 26 > 40 - 15 breaks the run
  EXPECT_FALSE(b.ShouldAcceptDraw());
}

// A human gets one more search than a computer before the engine resigns a
// lost position; a single lost score already makes a draw acceptable.
TEST(DrawResignAdvisorTest, ResignsAfterALosingStreak) {
  for (bool computer : {false, true}) {
    DrawResignAdvisor a = FreshAdvisor(computer);
    const UserBoard game(kStart);
    const int needed = computer ? 5 : 6;
    for (int search = 1; search <= needed; ++search) {
      a.Update(game, -600);
      EXPECT_EQ(a.losing_streak, search);
      EXPECT_TRUE(a.ShouldAcceptDraw());
      EXPECT_EQ(a.ShouldResign(), search == needed) << computer << " search " << search;
    }
    a.Update(game, 0);
    EXPECT_EQ(a.losing_streak, 0);
    EXPECT_FALSE(a.ShouldResign());
    EXPECT_FALSE(a.ShouldAcceptDraw());
  }
  // -480 is lost against a human only.
  DrawResignAdvisor human = FreshAdvisor(false), computer = FreshAdvisor(true);
  const UserBoard game(kStart);
  for (int search = 0; search < 6; ++search) {
    human.Update(game, -480);
    computer.Update(game, -480);
  }
  EXPECT_TRUE(human.ShouldResign());
  EXPECT_FALSE(computer.ShouldResign());
}

TEST(DrawResignAdvisorTest, ResignsFacingAMate) {
  const struct {
    bool computer;
    int repeats;  // searches with the same score
    int score;
    bool resign;
  } cases[] = {
      {false, 1, -32759, true},                            // mate in 4
      {false, 1, -32757, false},                           // mate in 5
      {true, 1, -32757, true},   {true, 1, -32747, true},  // mate in 10
      {true, 1, -32745, false},                            // mate in 11
      {false, 6, -32733, true},                            // mate in 17: the losing streak decides
      {false, 6, -32731, false},                           // mate in 18: too far for a human
      {true, 5, -32731, true},   {false, 5, -32733, false},
  };
  const UserBoard game(kStart);
  for (const auto& c : cases) {
    DrawResignAdvisor a = FreshAdvisor(c.computer);
    for (int i = 0; i < c.repeats; ++i) a.Update(game, c.score);
    EXPECT_EQ(a.ShouldResign(), c.resign)
        << "computer " << c.computer << " score " << c.score << " x" << c.repeats;
  }
}

// The tablebase states come from real probes of king and pawn tables made
// by our builder.
class DrawResignAdvisorTablebaseTest : public ::testing::Test {
 protected:
  // The king and pawn against king tables and those they lead to, built once.
  static void SetUpTestSuite() {
    std::string pattern = std::string(ZORAX_BINARY_DIR) + "/advisor_tables_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    directory = new std::string(pattern);
    ZoraxTablebaseAccess::Material kpk;
    ZoraxTablebaseAccess::ParseMaterialName("kpk", kpk);
    ZoraxTablebaseBuilder::TableBuilder builder(*directory);
    builder.Build(kpk, [](const ZoraxTablebaseBuilder::TableReport&) {});
  }
  static void TearDownTestSuite() {
    if (directory == nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(*directory, ignored);
    delete directory;
    directory = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(directory, nullptr) << "no directory for the tables";
    ZoraxTablebases::InitTablebases(*directory, 1 << 20);
  }
  // Other tests of this program see no tablebases.
  void TearDown() override { ZoraxTablebases::tablebases_loaded = false; }

  static std::string* directory;
};
std::string* DrawResignAdvisorTablebaseTest::directory = nullptr;

// White: Kc6, Qc5 against Ka8, White to move: the engine wins.
const char* const kEngineWins = "k7/8/2K5/2Q5/8/8/8/8 w - - 0 1";
// Kb6, Qd7 against Ka8, Black to move: Kb8 Qd8 mate.
const char* const kMateNear = "k7/3Q4/1K6/8/8/8/8/8 b - - 0 1";
// Ke3, Pe2 against Ke8, Black to move: lost, mate far away.
const char* const kMateFar = "4k3/8/8/8/8/4K3/4P3/8 b - - 0 1";
// Kd6, Pe7 against Ke8, White to move: drawn.
const char* const kDraw = "4k3/4P3/3K4/8/8/8/8/8 w - - 0 1";

TEST_F(DrawResignAdvisorTablebaseTest, StatesOfProbedPositions) {
  const struct {
    const char* fen;
    int state;
  } cases[] = {
      {kEngineWins, 0}, {kMateNear, 1}, {kMateFar, 2}, {kDraw, 3}, {kStart, 4},  // no table
  };
  for (const auto& c : cases) {
    DrawResignAdvisor a = FreshAdvisor(true);
    a.Update(UserBoard(c.fen), 0);
    EXPECT_EQ(a.tablebase_state, c.state) << c.fen;
  }
  // The state follows the latest position.
  DrawResignAdvisor a = FreshAdvisor(true);
  a.Update(UserBoard(kMateNear), 0);
  a.Update(UserBoard(kStart), 0);
  EXPECT_EQ(a.tablebase_state, 4);
}

TEST_F(DrawResignAdvisorTablebaseTest, TablebaseWinNeverOffersADraw) {
  for (bool computer : {false, true}) {
    DrawResignAdvisor a = FreshAdvisor(computer);
    const UserBoard game(kEngineWins);
    for (int search = 0; search < 20; ++search) {
      a.Update(game, 0);
      EXPECT_FALSE(a.ShouldOfferDraw()) << search;
      EXPECT_FALSE(a.ShouldResign());
    }
  }
}

TEST_F(DrawResignAdvisorTablebaseTest, TablebasesDecideTheResignation) {
  const struct {
    const char* fen;
    int score;
    bool resign;
  } cases[] = {
      {kMateFar, -32765, false},  // mate in one by the search, yet far by the tables
      {kMateFar, -3000, false},  {kDraw, -32765, false}, {kEngineWins, -3000, false},
      {kMateNear, 0, true},      {kMateNear, 500, true},
  };
  for (bool computer : {false, true}) {
    for (const auto& c : cases) {
      DrawResignAdvisor a = FreshAdvisor(computer);
      const UserBoard game(c.fen);
      for (int search = 0; search < 10; ++search) a.Update(game, c.score);
      EXPECT_EQ(a.ShouldResign(), c.resign) << c.fen << " " << c.score << " computer " << computer;
    }
  }
}

}  // namespace
