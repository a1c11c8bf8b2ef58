// The engine's tablebase probes on the tables that the builder writes.
#include <gtest/gtest.h>

#include <vector>

#include "bitbases/nalimov_tablebases.h"
#include "bitbases/tablebase_access.h"
#include "bitbases/zorax_tablebases.h"
#include "tablebase_test_support.h"

using namespace ZoraxTablebases;
using TablebaseTest::ExchangeColours;
using TablebaseTest::MakeBoard;
using TablebaseTest::MakeBoardInColours;

namespace {

using Pieces = std::vector<std::pair<const char*, int>>;

// Clears the global tablebases_loaded flag before and after each test, so no test starts with
// tables opened by another.
class TablebaseProbe : public ::testing::Test {
 protected:
  void SetUp() override { tablebases_loaded = false; }
  void TearDown() override { tablebases_loaded = false; }
};

TEST(TablebaseBuilder, KnownLongestWinsAreReproduced) {
  const struct {
    const char* name;
    int longest;
  } cases[] = {{"kqk", 10}, {"krk", 16}, {"kpk", 28}, {"kbk", 0}, {"knk", 0}};
  for (const auto& c : cases) {
    bool found = false;
    for (const auto& report : TablebaseTest::KingPawnTableReports()) {
      // Several reports come from one build, so each case picks its report by name; found makes
      // sure the report is there.
      if (ZoraxTablebaseAccess::MaterialName(report.material) != c.name) continue;
      found = true;
      EXPECT_EQ(report.longest_win[0], c.longest) << c.name;
      EXPECT_EQ(report.longest_win[1], 0) << c.name;  // the lone king never wins
    }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST_F(TablebaseProbe, KingAndPawnPositionsInBothColours) {
  // Opens the built tables with a one-megabyte cache.
  InitTablebases(TablebaseTest::KingPawnTablesDirectory(), 1 << 20);
  const struct {
    Pieces pieces;
    int side;
    int sign;  // of the score for the side to move
  } cases[] = {
      {{{"e6", 6}, {"e5", 1}, {"e8", -6}}, 0, 1},
      {{{"e6", 6}, {"e5", 1}, {"e8", -6}}, 1, -1},
      {{{"d6", 6}, {"e7", 1}, {"e8", -6}}, 0, 0},
      {{{"d6", 6}, {"e7", 1}, {"e8", -6}}, 1, -1},
      {{{"a6", 6}, {"a5", 1}, {"a8", -6}}, 0, 0},
      {{{"c6", 6}, {"b6", 5}, {"a8", -6}}, 1, 0},  // stalemate
      {{{"c6", 6}, {"b6", 5}, {"a8", -6}}, 0, 1},
      {{{"a1", 6}, {"h7", 4}, {"a8", -6}}, 0, 1},
  };
  for (const auto& c : cases) {
    // Each case is probed as given and with the colours exchanged, and both must give the same
    // sign, since the score is for the side to move.
    for (bool exchanged : {false, true}) {
      const BOARD board = MakeBoardInColours(c.pieces, c.side, exchanged);
      // 12345 is not a result of any case here, so a score left unwritten would show up as a wrong
      // sign.
      std::int32_t score = 12345;
      ASSERT_EQ(ProbeTablebase(board, score), ptrSuccess) << c.pieces[0].first << exchanged;
      // Maps the score to -1, 0 or 1.
      EXPECT_EQ((score > 0) - (score < 0), c.sign) << c.pieces[1].first << " side " << c.side;
    }
  }
  // Mate in one: Kc6, Qb6 against Ka8 with White to move: Qb7 mate.
  std::int32_t score;
  ASSERT_EQ(ProbeTablebase(MakeBoard({{"c6", 6}, {"c5", 5}, {"a8", -6}}, 0), score), ptrSuccess);
  EXPECT_EQ(score, 32767 - 2 * 2);  // Kb6 first, then mate: two moves
  // Kb6, Qd7 against Ka8, Black to move: Kb8 Qd8 mate.
  ASSERT_EQ(ProbeTablebase(MakeBoard({{"b6", 6}, {"d7", 5}, {"a8", -6}}, 1), score), ptrSuccess);
  EXPECT_EQ(score, -32767 + 2);
  // The position with mate soon is not far from mate, while the drawn position of the third case
  // is.
  EXPECT_FALSE(ProbeTablebaseFarFromMate(MakeBoard({{"b6", 6}, {"d7", 5}, {"a8", -6}}, 1)));
  EXPECT_TRUE(ProbeTablebaseFarFromMate(MakeBoard({{"d6", 6}, {"e7", 1}, {"e8", -6}}, 0)));
  // No table for two knights against a lone king in this directory.
  EXPECT_EQ(ProbeTablebase(MakeBoard({{"c6", 6}, {"b6", 2}, {"b5", 2}, {"a8", -6}}, 1), score),
            ptrNotAvailable);
}

TEST_F(TablebaseProbe, MissingSideFileLeavesOnlyThatSideNotAvailable) {
  TablebaseTest::TemporaryDirectory dir;
  TablebaseTest::CopyFile(TablebaseTest::KingPawnTablesDirectory() + "/kpk.nbw",
                          dir.Path() + "/kpk.nbw");
  // Only the side-0 file of kpk is copied, and the cache size is 0, so probes read the file
  // directly.
  InitTablebases(dir.Path(), 0);
  const Pieces pieces = {{"e6", 6}, {"e5", 1}, {"e8", -6}};
  std::int32_t score;
  EXPECT_EQ(ProbeTablebase(MakeBoard(pieces, 0), score), ptrSuccess);
  EXPECT_EQ(ProbeTablebase(MakeBoard(pieces, 1), score), ptrNotAvailable);
  // Black's pawn with Black to move reads the White-to-move file.
  EXPECT_EQ(ProbeTablebase(ExchangeColours(pieces, 0), score), ptrSuccess);
  EXPECT_EQ(ProbeTablebase(ExchangeColours(pieces, 1), score), ptrNotAvailable);
}

TEST_F(TablebaseProbe, ReopeningReplacesTheCache) {
  const Pieces pieces = {{"e6", 6}, {"e5", 1}, {"e8", -6}};
  std::int32_t first = 0, second = 0, score;
  // Cache sizes of 0 and a repeated size are included, and every reopening must give the same two
  // scores.
  for (std::int32_t cache : {1 << 16, 1 << 20, 0, 1 << 16}) {
    EXPECT_GE(InitTablebases(TablebaseTest::KingPawnTablesDirectory(), cache), 0);
    ASSERT_EQ(ProbeTablebase(MakeBoard(pieces, 0), score), ptrSuccess);
    EXPECT_EQ(score, first == 0 ? score : first);
    first = score;
    ASSERT_EQ(ProbeTablebase(MakeBoard(pieces, 1), score), ptrSuccess);
    EXPECT_EQ(score, second == 0 ? score : second);
    second = score;
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(second, 0);
  // A cache of 100 bytes and a missing directory both throw TB_Exception.
  EXPECT_THROW(InitTablebases(TablebaseTest::KingPawnTablesDirectory(), 100), TB_Exception);
  EXPECT_THROW(InitTablebases(TablebaseTest::KingPawnTablesDirectory() + "/none", 1 << 16),
               TB_Exception);
  // The tables stay usable after the failed openings.
  EXPECT_EQ(ProbeTablebase(MakeBoard(pieces, 0), first), ptrSuccess);
}

}  // namespace

namespace {

TEST(TablebaseBuilder, EveryValueIsTheBestOfItsMoves) {
  for (const char* name : {"kpk", "kqk", "krk", "kbk", "knk"}) {
    ZoraxTablebaseAccess::Material m;
    ZoraxTablebaseAccess::ParseMaterialName(name, m);
    // Counts the positions whose stored value is not the best of its moves, for each table of the
    // kpk build.
    EXPECT_EQ(TablebaseTest::KingPawnTablesBuilder().CountInconsistencies(m), 0u) << name;
  }
}

}  // namespace
