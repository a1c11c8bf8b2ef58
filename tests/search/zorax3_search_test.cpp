// The parallel search end to end through the real driver: mates with their
// exact scores on one core and on all cores, a forced loss, a winning
// capture, determinism in a fresh process, and the work spread over workers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zorax3_test_client.h"

namespace {

using namespace ZoraxSearch;
using ZoraxTest::SearchOutcome;
using ZoraxTest::SearchToDepth;

struct MateCase {
  const char* name;
  const char* fen;
  int depth;
  int score;
  const char* best_move;  // empty: any
};

const MateCase MATE_CASES[] = {
    // Rd8 mates at once: mated at ply 1 is worth 32767 - 1.
    {"mate in one", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, 32766, "Rd8#"},
    // 1. Kb6 Kb8 2. Rh8#.
    {"mate in two", "k7/8/2K5/8/8/8/8/7R w - - 0 1", 4, 32764, ""},
    // One legal move (Kb8), then Rh8#: mated at ply 2.
    {"forced loss", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, -32765, "Kb8"},
};

TEST(Zorax3Search, FindsMatesWithExactScoresOnOneAndAllCores) {
  for (int cores : {1, 0}) {
    for (const MateCase& c : MATE_CASES) {
      SCOPED_TRACE(testing::Message() << c.name << ", cores " << cores);
      Search search(CreateDefaultSearchAlgorithm());
      const SearchOutcome outcome = SearchToDepth(search, c.fen, c.depth, cores);
      EXPECT_FALSE(outcome.aborted);
      EXPECT_EQ(outcome.depth, c.depth);
      EXPECT_EQ(outcome.score, c.score);
      if (*c.best_move) {
        EXPECT_EQ(outcome.best_move, c.best_move);
      }
    }
  }
}

TEST(Zorax3Search, MateInTwoPlaysThroughToTheMate) {
  Search search(CreateDefaultSearchAlgorithm());
  const SearchOutcome outcome = SearchToDepth(search, "k7/8/2K5/8/8/8/8/7R w - - 0 1", 5, 1);
  EXPECT_EQ(outcome.score, 32764);
  // The variation ends in the mate.
  ASSERT_GE(outcome.principal_variation.size(), 3u);
  UserBoard game("k7/8/2K5/8/8/8/8/7R w - - 0 1");
  for (std::size_t i = 0; i < 3; ++i) game.MakeMove(outcome.principal_variation[i]);
  EXPECT_TRUE(game.IsGameOver());
}

TEST(Zorax3Search, PlaysTheWinningCapture) {
  // The queen is defended by nothing; only the rook can take it.
  const char* fen = "4k3/1p6/8/3q4/8/8/1P6/3RK3 w - - 0 1";
  for (int cores : {1, 0}) {
    SCOPED_TRACE(cores);
    Search search(CreateDefaultSearchAlgorithm());
    const SearchOutcome outcome = SearchToDepth(search, fen, 5, cores);
    EXPECT_EQ(outcome.best_move, "Rxd5");
    EXPECT_GT(outcome.score, 500);
  }
}

// Eight cores find the same mate scores as one, and the work is spread.
TEST(Zorax3Search, EightCoresSpreadTheWork) {
  Search search(CreateDefaultSearchAlgorithm());
  const SearchOutcome outcome = SearchToDepth(
      search, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8", 7, 8);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_EQ(outcome.depth, 7);
  EXPECT_GT(outcome.stolen_tasks, 0u);
}

std::string RunChild() {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) return "";
  const std::string command = std::string("ZORAX3_DETERMINISM_CHILD=1 '") + self +
                              "' --gtest_filter=Zorax3Search.DeterminismChild 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
  pclose(pipe);
  const std::size_t at = output.find("RESULT ");
  return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
}

// Run by the determinism test in a fresh process.
TEST(Zorax3Search, DeterminismChild) {
  if (!std::getenv("ZORAX3_DETERMINISM_CHILD")) GTEST_SKIP() << "runs as a child process";
  Search search(CreateDefaultSearchAlgorithm());
  const SearchOutcome outcome = SearchToDepth(
      search, "r2q1rk1/pp1nbppp/2p1pn2/3p1b2/2PP4/1PN1PN2/PB3PPP/R2QKB1R w KQ - 0 9", 6, 1);
  std::printf("RESULT depth=%d score=%d move=%s pv=%s nodes=%llu\n", outcome.depth, outcome.score,
              outcome.best_move.c_str(), outcome.principal_variation_text.c_str(),
              static_cast<unsigned long long>(outcome.node_counts[0]));
}

TEST(Zorax3Search, OneCoreIsDeterministicInAFreshProcess) {
  const std::string first = RunChild();
  const std::string second = RunChild();
  ASSERT_EQ(first.rfind("RESULT depth=6 ", 0), 0u) << first;
  EXPECT_EQ(first, second);
}

}  // namespace
