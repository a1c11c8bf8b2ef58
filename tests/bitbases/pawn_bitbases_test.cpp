/*
 * Tests the pawn bitbases and the queen-against-king rule behind ProbeBitbases. The compiled
 * single-pawn table is checked against the rule computation and against a king-and-pawn tablebase
 * made by the test support. Worked positions are probed in both colour orientations and must give
 * the same score from the mover's view. Small zero-filled files of the exact sizes, with single
 * bytes set, test the two-pawns and rammed-pawn files, their size checks and their reloading.
 * ProbeBitbases returns 0 when a position is covered and writes the score; any other result leaves
 * the score alone.
 */
#include "bitbases/pawn_bitbases.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "bitbases/single_pawn_bitbases_data.h"
#include "bitbases/tablebase_file_format.h"
#include "bitbases/tablebase_material.h"
#include "bitbases/zorax_tablebases.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "tablebase_test_support.h"
#include "test_bitbase_generator_support.h"

using namespace ZoraxBitbases;
using BitbaseGeneratorTest::ReadFile;
using TablebaseTest::ExchangeColours;
using TablebaseTest::MakeBoard;
using TablebaseTest::MakeBoardInColours;
using Pieces = std::vector<std::pair<const char*, int>>;

namespace {

// Returns −1, 0 or +1, so the rule's and the tablebase's scores can be compared by their sign
// only.
int Sign(std::int32_t v) {
  return (v > 0) - (v < 0);
}

TEST(SinglePawnBitbase, CompiledTableIsTheRulesResultWithItsCounts) {
  static std::uint64_t computed[SINGLE_PAWN_WORDS];
  ComputeSinglePawnBitbase(computed);
  int differing = 0;
  long set[2] = {0, 0};
  // Word index is side · 4096 + pawn square · 64 + white king square; bit k of a word is set when
  // the position with the lone king on k is a draw.
  for (int w = 0; w < SINGLE_PAWN_WORDS; ++w) {
    differing += computed[w] != single_pawn_bitbases_data[w];
    // w / 4096 gives the side to move, so set holds the number of drawn positions for each side
    // separately.
    set[w / 4096] += __builtin_popcountll(single_pawn_bitbases_data[w]);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(set[0], 38368);
  EXPECT_EQ(set[1], 70420);
  // Squares 0, 7, 56 and 63 are the corners of the first and last ranks; no pawn stands there, so
  // their words must be zero.
  for (int p : {0, 7, 56, 63}) {  // pawns on the first and last rank
    for (int s = 0; s < 2; ++s) {
      for (int K = 0; K < 64; ++K) EXPECT_EQ(single_pawn_bitbases_data[s * 4096 + p * 64 + K], 0u);
    }
  }
}

// The table agrees with the king and pawn against king tablebase that the
// builder made by retrograde analysis, position by position.
TEST(SinglePawnBitbase, AgreesWithTheTablebaseEverywhere) {
  using namespace ZoraxTablebaseAccess;
  Material kpk;
  ParseMaterialName("kpk", kpk);
  const TableIndexing indexing(kpk);
  int disagreements = 0;
  for (int s = 0; s < 2; ++s) {
    const auto& values = TablebaseTest::KingPawnTablesBuilder().Values(kpk, s);
    for (int p = 8; p < 56; ++p) {
      for (int K = 0; K < 64; ++K) {
        for (int k = 0; k < 64; ++k) {
          const int squares[3] = {K, k, p};
          const std::uint8_t v = values[indexing.Index(squares)];
          // A set bit must match a tablebase draw exactly; any other position must be a win for
          // the pawn side unless the tablebase has no value for it.
          const bool draw = (single_pawn_bitbases_data[s * 4096 + p * 64 + K] >> k) & 1;
          // With side 0 the pawn side moves and wins with a positive move count; with side 1 the
          // lone king moves, so the pawn side's win is stored as the mover's loss.
          const bool pawn_side_wins = s == 0 ? (v >= 1 && v <= MAX_STORED_MOVES)
                                             : (v >= VALUE_LOSS_BASE && v < VALUE_NOT_AVAILABLE);
          if (draw != (v == VALUE_DRAW) || (!draw && v != VALUE_NOT_AVAILABLE && !pawn_side_wins)) {
            ++disagreements;
          }
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(SinglePawnBitbase, ExamplePositionsInBothColours) {
  const struct {
    Pieces pieces;
    int side;
    std::int32_t score;
  } cases[] = {
      {{{"e6", 6}, {"e5", 1}, {"e8", -6}}, 0, 32703},
      {{{"e6", 6}, {"e5", 1}, {"e8", -6}}, 1, -32703},
      {{{"d6", 6}, {"e7", 1}, {"e8", -6}}, 0, 0},
      {{{"d6", 6}, {"e7", 1}, {"e8", -6}}, 1, -32711},
      {{{"a6", 6}, {"a5", 1}, {"a8", -6}}, 0, 0},
      {{{"e1", 6}, {"e2", 1}, {"e8", -6}}, 0, 32691},
  };
  for (const auto& c : cases) {
    // The exchanged board flips the colours, so the score seen from the mover must not change.
    for (bool exchanged : {false, true}) {
      const BOARD board = MakeBoardInColours(c.pieces, c.side, exchanged);
      std::int32_t score = 1;
      ASSERT_EQ(ProbeBitbases(board, score), 0);
      EXPECT_EQ(score, c.score) << c.pieces[1].first << " side " << c.side << " exchanged "
                                << exchanged;
    }
  }
}

TEST(QueenVsKingRule, WorkedScoresAndDraws) {
  const struct {
    Pieces pieces;
    int side;
    int covered;  // 0 covered
    std::int32_t score;
  } cases[] = {
      {{{"c6", 6}, {"b6", 5}, {"a8", -6}}, 1, 0, 0},  // stalemate
      {{{"c6", 6}, {"b6", 5}, {"a8", -6}}, 0, 0, 32757},
      {{{"c3", 6}, {"h1", 5}, {"e5", -6}}, 0, 0, 32741},  // the cap
      {{{"c3", 6}, {"h1", 5}, {"e5", -6}}, 1, 0, -32741},
      {{{"a1", 6}, {"d5", 5}, {"e5", -6}}, 1, 0, 0},              // Kxd5
      {{{"a1", 6}, {"d5", 5}, {"a2", 1}, {"e5", -6}}, 1, 1, 0},   // a pawn may guard the queen
      {{{"a1", 6}, {"d5", 5}, {"e5", -6}, {"h7", -1}}, 1, 1, 0},  // the lone side has a pawn
      {{{"c6", 6}, {"b6", 4}, {"b5", 2}, {"a8", -6}}, 0, 1, 0},   // rook and knight
  };
  for (const auto& c : cases) {
    for (bool exchanged : {false, true}) {
      const BOARD board = MakeBoardInColours(c.pieces, c.side, exchanged);
      // The sentinel 12345 shows that an uncovered position (result 1) leaves the score unwritten.
      std::int32_t score = 12345;
      ASSERT_EQ(ProbeBitbases(board, score), c.covered) << c.pieces[1].first;
      EXPECT_EQ(score, c.covered == 0 ? c.score : 12345)
          << c.pieces[1].first << " exchanged " << exchanged;
    }
  }
}

// The rule's sign is the exact result in every king and queen against king
// position.
TEST(QueenVsKingRule, SignsAgreeWithTheTablebase) {
  ZoraxTablebases::InitTablebases(TablebaseTest::KingPawnTablesDirectory(), 1 << 20);
  int positions = 0, disagreements = 0;
  for (int side = 0; side < 2; ++side) {
    for (int K = 0; K < 64; ++K) {
      for (int Q = 0; Q < 64; ++Q) {
        for (int k = 0; k < 64; ++k) {
          // Boards with coinciding pieces are skipped, and so are those SetUp rejects; the rest
          // are counted as positions.
          if (K == Q || K == k || Q == k) continue;
          std::int8_t squares[64] = {};
          squares[K] = 6, squares[Q] = 5, squares[k] = -6;
          BOARD board;
          if (!board.SetUp(squares, side, 0, 0)) continue;
          std::int32_t rule, exact;
          ++positions;
          // A position counts as a disagreement when either probe fails or the signs differ, so
          // the rule must cover every legal position.
          if (ProbeBitbases(board, rule) != 0 ||
              ZoraxTablebases::ProbeTablebase(board, exact) != ZoraxTablebases::ptrSuccess ||
              Sign(rule) != Sign(exact)) {
            ++disagreements;
          }
        }
      }
    }
  }
  EXPECT_GT(positions, 300000);
  EXPECT_EQ(disagreements, 0);
  // Reset so later tests start with the tablebases unloaded.
  ZoraxTablebases::tablebases_loaded = false;
}

// Files of the exact sizes, all zero but for the bytes a test sets.
class BitbaseFiles : public ::testing::Test {
 protected:
  std::string WriteFile(const char* name, std::uint64_t size,
                        const std::vector<std::pair<std::uint64_t, std::uint8_t>>& bytes) {
    // Zero-filled to the requested size, so only the listed bytes carry values.
    std::vector<char> data(size, 0);
    for (const auto& [offset, value] : bytes) data[offset] = static_cast<char>(value);
    const std::string path = dir.Path() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
  }
  TablebaseTest::TemporaryDirectory dir;
};

TEST_F(BitbaseFiles, TwoPawnsFileIsReadFromTheMoversView) {
  // White to move: Ka1, Pe4 against Kh8, Pd6 lies at offset 577656, shift 6.
  MapTwoPawnsBitbase(WriteFile("kp_kp.obb", TWO_PAWNS_FILE_SIZE, {{577656, 3 << 6}}));
  ASSERT_NE(two_pawns_bitbase_data, nullptr);
  const Pieces pieces = {{"a1", 6}, {"e4", 1}, {"h8", -6}, {"d6", -1}};
  std::int32_t score = 0;
  ASSERT_EQ(ProbeBitbases(MakeBoard(pieces, 0), score), 0);
  // The byte holds 3 at shift 6, giving 32667 + 4 · 3 = 32679 for White to move; the
  // colour-exchanged board gives the same score.
  EXPECT_EQ(score, 32667 + 4 * 3);
  ASSERT_EQ(ProbeBitbases(ExchangeColours(pieces, 0), score), 0);
  EXPECT_EQ(score, 32667 + 4 * 3);
  EXPECT_EQ(ProbeTwoPawnsBitbase(0, 0, 63, 28, 43), boWin);
  // Squares 7, 56, 19 and 36 are the colour-exchanged board with Black to move, which reaches the
  // same entry.
  EXPECT_EQ(ProbeTwoPawnsBitbase(1, 7, 56, 19, 36), boLoss);  // the mover's win is White's loss
  ASSERT_EQ(ProbeBitbases(MakeBoard(pieces, 1), score), 0);   // another entry: a draw
  EXPECT_EQ(score, 0);

  MapTwoPawnsBitbase(WriteFile("kp_kp.obb", TWO_PAWNS_FILE_SIZE, {{577656, 1 << 6}}));
  ASSERT_EQ(ProbeBitbases(MakeBoard(pieces, 0), score), 0);
  // With 1 at shift 6 the same position gives 4 · 3 − 32695 = −32683, and from the exchanged view
  // the mover now wins.
  EXPECT_EQ(score, 4 * 3 - 32695);
  EXPECT_EQ(ProbeTwoPawnsBitbase(1, 7, 56, 19, 36), boWin);
  // With an en-passant capture on the board the position is not covered.
  EXPECT_EQ(ProbeBitbases(MakeBoard({{"a1", 6}, {"e5", 1}, {"h8", -6}, {"d5", -1}}, 0, 43), score),
            1);
}

TEST_F(BitbaseFiles, RammedPawnFileFromTheStrongSidesView) {
  // Strong White: Ke1, Pd4 (rammed by d5), Pa2 against Ke8: offset 1081500,
  // shift 4 (White to move) and 6 (Black to move).
  MapRammedPawnBitbase(
      WriteFile("kpp_kp_ram.obb", RAMMED_PAWN_FILE_SIZE, {{1081500, (3 << 4) | (1 << 6)}}));
  const Pieces pieces = {{"e1", 6}, {"d4", 1}, {"a2", 1}, {"e8", -6}, {"d5", -1}};
  std::int32_t score = 0;
  for (bool exchanged : {false, true}) {
    ASSERT_EQ(ProbeBitbases(MakeBoardInColours(pieces, 0, exchanged), score), 0);
    // 3 at shift 4 is read for White to move, and 1 at shift 6 for Black to move; both
    // orientations must agree.
    EXPECT_EQ(score, 32667 + 4 * 1);
    ASSERT_EQ(ProbeBitbases(MakeBoardInColours(pieces, 1, exchanged), score), 0);
    EXPECT_EQ(score, 32637 - 4 * 4);  // the strong side loses: distance e8-d4 is 4
  }
  // No rammed pair, or an en-passant square: not covered.
  EXPECT_EQ(
      ProbeBitbases(MakeBoard({{"e1", 6}, {"d4", 1}, {"a2", 1}, {"e8", -6}, {"h5", -1}}, 0), score),
      1);
  EXPECT_EQ(
      ProbeBitbases(
          MakeBoard({{"e1", 6}, {"d4", 1}, {"b4", 1}, {"e8", -6}, {"d5", -1}, {"c4", -1}}, 1, 17),
          score),
      1);
}

// Files one byte short or long, or missing, throw, and the existing mapping is kept.
TEST_F(BitbaseFiles, FilesOfTheWrongSizeOrMissingAreNotMapped) {
  const std::uint8_t* before = two_pawns_bitbase_data;
  EXPECT_THROW(MapTwoPawnsBitbase(WriteFile("short.obb", TWO_PAWNS_FILE_SIZE - 1, {})),
               CouldNotOpenFileException);
  EXPECT_THROW(MapTwoPawnsBitbase(dir.Path() + "/none.obb"), CouldNotOpenFileException);
  EXPECT_THROW(MapRammedPawnBitbase(WriteFile("long.obb", RAMMED_PAWN_FILE_SIZE + 1, {})),
               CouldNotOpenFileException);
  EXPECT_EQ(two_pawns_bitbase_data, before);
  try {
    MapTwoPawnsBitbase("/no/such/kp_kp.obb");
    ADD_FAILURE() << "no exception";
  } catch (const CouldNotOpenFileException& e) {
    EXPECT_EQ(e.message(), "Could not open file '/no/such/kp_kp.obb'");
  }
}

// Reloading from the test program's directory, with the report in a log
// file of the test's own.
TEST_F(BitbaseFiles, ReloadReportsEachFileAndKeepsAVanishedMapping) {
  const std::string two = BitbaseFilePath("kp_kp.obb"), rammed = BitbaseFilePath("kpp_kp_ram.obb");
  // The test writes and deletes files at these paths, so it does not run when real bitbase files
  // are there.
  if (access(two.c_str(), F_OK) == 0 || access(rammed.c_str(), F_OK) == 0) {
    GTEST_SKIP() << "bitbase files lie beside the test program";
  }
  const std::string log = dir.Path() + "/log";
  {
    OutputLock lock;
    logfile.Open(log);
  }
  const std::string head =
      "Loading bitbases (executables directory='" + GetExecutableDirectory("") + "'):\n";
  const std::string rammed_missing = "- rammed pawn bitbases not found ('" + rammed + "').\n";

  std::ofstream(two, std::ios::binary) << "too short";
  ReloadBitbases();
  std::string text = ReadFile(log);
  EXPECT_NE(text.find(head + "Warning: Failed to open two pawns bitbases.\n" + rammed_missing +
                      "- generic bitbases disabled\n"),
            std::string::npos)
      << text;

  TablebaseTest::CopyFile(WriteFile("kp_kp.obb", TWO_PAWNS_FILE_SIZE, {{577656, 3 << 6}}), two);
  ReloadBitbases();
  text = ReadFile(log);
  EXPECT_NE(text.find(head + "- two pawns bitbases found\n" + rammed_missing), std::string::npos);
  // The mapping is kept to check that it survives the file's deletion.
  const std::uint8_t* mapped = two_pawns_bitbase_data;

  unlink(two.c_str());
  ReloadBitbases();
  text = ReadFile(log);
  EXPECT_NE(text.find(head + "- two pawns bitbases not found ('" + two + "')\n" + rammed_missing),
            std::string::npos);
  EXPECT_EQ(two_pawns_bitbase_data, mapped);
  std::int32_t score;
  ASSERT_EQ(ProbeBitbases(MakeBoard({{"a1", 6}, {"e4", 1}, {"h8", -6}, {"d6", -1}}, 0), score), 0);
  // The vanished file's mapping still answers, giving 32667 + 4 · 3 = 32679 as in
  // TwoPawnsFileIsReadFromTheMoversView.
  EXPECT_EQ(score, 32679);

  // The rammed-pawn file: one of the wrong size, then one of its size.
  const std::string two_missing = "- two pawns bitbases not found ('" + two + "')\n";
  std::ofstream(rammed, std::ios::binary) << "too short";
  ReloadBitbases();
  text = ReadFile(log);
  EXPECT_NE(text.find(head + two_missing + "Warning: Failed to open rammed pawn bitbases\n" +
                      "- generic bitbases disabled\n"),
            std::string::npos)
      << text;
  TablebaseTest::CopyFile(WriteFile("kpp_kp_ram.obb", RAMMED_PAWN_FILE_SIZE, {}), rammed);
  ReloadBitbases();
  // The file is deleted right after loading; the mapping must stay non-null.
  unlink(rammed.c_str());
  text = ReadFile(log);
  EXPECT_NE(text.find(head + two_missing + "- rammed pawn bitbases found\n" +
                      "- generic bitbases disabled\n"),
            std::string::npos)
      << text;
  EXPECT_NE(rammed_pawn_bitbase_data, nullptr);
  {
    OutputLock lock;
    // The log is closed so it is not kept open on a file in the temporary directory.
    logfile.Close();
  }
}

}  // namespace
