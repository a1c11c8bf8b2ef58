// "tb" and "probe" on a game context: the status display, opening our
// builder's tables, and probes of covered, uncovered and refused positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "interfaces/commands/tablebase_commands.h"
#include "interfaces_test_support.h"
#include "king_pawn_tables.h"

using namespace ZoraxInterfaces;
using InterfacesTest::KingPawnTables;
using InterfacesTest::LogCapture;
using InterfacesTest::StdoutCapture;
using InterfacesTest::TempDirectory;

namespace {

// White's king in front of its pawn on the sixth rank: won for White.
const char* const KPK_WON_WHITE_TO_MOVE = "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1";
const char* const KPK_WON_BLACK_TO_MOVE = "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1";
// A rook pawn with the defending king in front of it.
const char* const KPK_DRAWN = "8/8/8/8/8/k7/P7/K7 w - - 0 1";

class TablebaseCommandTest : public ::testing::Test {
 protected:
  // Runs the command to its end; returns what it printed.
  std::string Run(Command& command) {
    StdoutCapture out;
    command.Execute(*context);
    EXPECT_TRUE(command.IsDone()) << command.Name();
    return out.Text();
  }
  // The error reply of a command that must refuse.
  std::string Refusal(Command& command) {
    StdoutCapture out;
    try {
      command.Execute(*context);
    } catch (const ErrorCommand& e) {
      EXPECT_FALSE(command.IsDone());
      EXPECT_EQ(out.Text(), "");
      return e.message();
    }
    ADD_FAILURE() << "accepted: " << command.Name();
    return "";
  }
  std::string Probe(const std::string& fen) {
    Command_Probe probe("probe " + fen, fen);
    return Run(probe);
  }
  // The probe's text for the position: its diagram with the detail lines,
  // then both answers.
  static std::string ProbeText(const std::string& fen, const std::string& bitbase,
                               const std::string& tablebase) {
    StdoutCapture diagram;
    UserBoard(fen).Print(true);
    return diagram.Text() + "\nProbing bitbases: " + bitbase +
           "\nProbing tablebases: " + tablebase + "\n";
  }
  // Opens the kpk tables in force mode, as "tb nalimov <size> <directory>".
  void OpenKingPawnTables(const std::string& size) {
    const std::string& path = KingPawnTables::Get().Directory();
    context->mode = FORCE;
    Command_InitTablebases tb("tb nalimov " + size + " " + path, "nalimov", size, path);
    EXPECT_EQ(Run(tb), "");
    EXPECT_TRUE(ZoraxTablebases::tablebases_loaded);
  }

  InterfacesTest::TablebasesClosedAfterwards closed;
  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

TEST_F(TablebaseCommandTest, StatusListsTheDatabasesAndWhichBitbaseFilesAreLoaded) {
  const std::uint8_t* const two_pawns = ZoraxBitbases::two_pawns_bitbase_data;
  const std::uint8_t* const rammed_pawn = ZoraxBitbases::rammed_pawn_bitbase_data;
  static const std::uint8_t some_data[1] = {0};
  const struct {
    bool two_pawns_loaded;
    bool rammed_pawn_loaded;
    const char* two_pawns_text;
    const char* rammed_pawn_text;
  } cases[] = {{false, false, "not loaded", "not loaded"},
               {true, false, "loaded", "not loaded"},
               {false, true, "not loaded", "loaded"},
               {true, true, "loaded", "loaded"}};
  for (const auto& c : cases) {
    ZoraxBitbases::two_pawns_bitbase_data = c.two_pawns_loaded ? some_data : nullptr;
    ZoraxBitbases::rammed_pawn_bitbase_data = c.rammed_pawn_loaded ? some_data : nullptr;
    LogCapture log;
    Command_DisplayTablebasesStatus tb("tb");
    const std::string expected = std::string(
                                     "Supported bitbases/tablebases:\n"
                                     "Nalimov tablebases (type=nalimov)\n"
                                     "King+pawn vs king bitbases (built-in)\n"
                                     "King+pawn vs king+pawn bitbases (") +
                                 c.two_pawns_text +
                                 ")\n"
                                 "King+pawn+pawn vs king+pawn with pawn ram bitbases (" +
                                 c.rammed_pawn_text + ")\n";
    EXPECT_EQ(Run(tb), expected);
    EXPECT_EQ(log.Text(), expected);
  }
  ZoraxBitbases::two_pawns_bitbase_data = two_pawns;
  ZoraxBitbases::rammed_pawn_bitbase_data = rammed_pawn;
}

TEST_F(TablebaseCommandTest, OpeningRefusesTypeThenSizeThenModeAndChangesNothing) {
  const struct {
    const char* type;
    const char* size;
    std::int32_t mode;
    const char* reason;
  } cases[] = {
      // The type is tested first, also outside force mode.
      {"gaviota", "32M", PLAY, "could not parse type"},
      {"Nalimov", "32M", FORCE, "could not parse type"},
      {"nalimov", "32X", PLAY, "could not parse new size"},
      {"nalimov", "-1", FORCE, "could not parse new size"},
      {"nalimov", "32M", PLAY, "must be in force mode"},
      {"nalimov", "0", ANALYZE, "must be in force mode"},
  };
  const std::string& path = KingPawnTables::Get().Directory();
  for (const auto& c : cases) {
    context->mode = c.mode;
    const std::string line = std::string("tb ") + c.type + " " + c.size + " " + path;
    Command_InitTablebases tb(line, c.type, c.size, path);
    EXPECT_EQ(Refusal(tb), "Error (" + std::string(c.reason) + "): " + line);
    EXPECT_FALSE(ZoraxTablebases::tablebases_loaded) << line;
  }
}

TEST_F(TablebaseCommandTest, ADirectoryWithoutTablesIsAnErrorThatStartUpMayIgnore) {
  TempDirectory empty;
  context->mode = FORCE;
  const std::string line = "tb nalimov 1M " + empty.Path();
  Command_InitTablebases tb(line, "nalimov", "1M", empty.Path());
  try {
    tb.Execute(*context);
    ADD_FAILURE() << "accepted";
  } catch (const IgnorableErrorCommand& e) {
    EXPECT_EQ(e.message(),
              "Error (Could not initialize Nalimov tablebases.\nReason: Could not open "
              "tablebases. Is the path correct?): " +
                  line);
  }
  EXPECT_FALSE(tb.IsDone());
  EXPECT_FALSE(ZoraxTablebases::tablebases_loaded);
}

TEST_F(TablebaseCommandTest, ProbeWithoutTablebasesAnswersFromTheBuiltInBitbase) {
  for (const char* fen : {KPK_WON_WHITE_TO_MOVE, KPK_WON_BLACK_TO_MOVE, KPK_DRAWN}) {
    const std::string text = Probe(fen);
    std::int32_t score = 0;
    ASSERT_EQ(ZoraxBitbases::ProbeBitbases(UserBoard(fen).CurrentBoard(), score), 0) << fen;
    EXPECT_EQ(text, ProbeText(fen, "result=" + std::to_string(score), "disabled (not loaded)"));
  }
  // Scores are the side to move's.
  EXPECT_NE(Probe(KPK_WON_WHITE_TO_MOVE).find("bitbases: result="), std::string::npos);
  EXPECT_NE(Probe(KPK_WON_BLACK_TO_MOVE).find("bitbases: result=-"), std::string::npos);
  EXPECT_NE(Probe(KPK_DRAWN).find("bitbases: result=0\n"), std::string::npos);
}

TEST_F(TablebaseCommandTest, ProbeAnswersFromTablesOpenedOnAPathWithBlanks) {
  // Size 0: no cache, every value read from the files.
  OpenKingPawnTables("0");
  const struct {
    const char* fen;
    const char* bitbase;  // sign of the bitbase score, or "" for none
    const char* tablebase;
  } cases[] = {
      {KPK_WON_WHITE_TO_MOVE, "+", "+"},
      {KPK_WON_BLACK_TO_MOVE, "-", "-"},
      {KPK_DRAWN, "0", "0"},
      // A rook ending (a table the pawn's promotion leads to).
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "", "+"},
      // The same with a castling right: the tablebases decline it.
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "", ""},
      // No table for this material.
      {"8/8/8/5k2/8/8/8/K1BN4 w - - 0 1", "", ""},
  };
  for (const auto& c : cases) {
    const std::string text = Probe(c.fen);
    const std::size_t bitbase = text.find("Probing bitbases: ");
    const std::size_t tablebase = text.find("Probing tablebases: ");
    ASSERT_NE(tablebase, std::string::npos) << text;
    const auto answer = [](const std::string& line, const std::string& sign) {
      if (sign.empty()) return line == "not found";
      if (line.rfind("result=", 0) != 0) return false;
      const int score = std::stoi(line.substr(7));
      return sign == "+" ? score > 0 : sign == "-" ? score < 0 : score == 0;
    };
    const std::string bitbase_line =
        text.substr(bitbase + 18, text.find('\n', bitbase) - bitbase - 18);
    const std::string tablebase_line =
        text.substr(tablebase + 20, text.find('\n', tablebase) - tablebase - 20);
    EXPECT_TRUE(answer(bitbase_line, c.bitbase)) << c.fen << "\n" << text;
    EXPECT_TRUE(answer(tablebase_line, c.tablebase)) << c.fen << "\n" << text;
    // The score printed is the tablebases' own.
    std::int32_t score = 0;
    if (ZoraxTablebases::ProbeTablebase(UserBoard(c.fen).CurrentBoard(), score) ==
        ZoraxTablebases::ptrSuccess) {
      EXPECT_EQ(tablebase_line, "result=" + std::to_string(score));
    }
  }
  // The game was not touched.
  EXPECT_EQ(context->board.GetFEN(), UserBoard().GetFEN());
}

TEST_F(TablebaseCommandTest, OpeningAgainWithACacheKeepsTheAnswers) {
  OpenKingPawnTables("0");
  const std::string without_cache = Probe(KPK_WON_BLACK_TO_MOVE);
  OpenKingPawnTables("1m");
  EXPECT_EQ(Probe(KPK_WON_BLACK_TO_MOVE), without_cache);
}

TEST_F(TablebaseCommandTest, ProbeRefusesMalformedAndIllegalPositionsAndLeavesTheGame) {
  const struct {
    const char* fen;
    const char* reason;
  } cases[] = {
      {"not a position", "input inconsistent with FEN standard"},
      {"8/8/8/8/8/8/8/K1k5 w - - 0", "input inconsistent with FEN standard"},
      {"8/8/8/8/8/8/8/K1k5 x - - 0 1", "input inconsistent with FEN standard"},
      // Kings side by side; a pawn on the first rank; the side not to move in check.
      {"8/8/8/8/8/8/8/Kk6 w - - 0 1", "Illegal position"},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "Illegal position"},
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "Illegal position"},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("probe ") + c.fen;
    Command_Probe probe(line, c.fen);
    EXPECT_EQ(Refusal(probe), "Error (" + std::string(c.reason) + "): " + line);
  }
  EXPECT_EQ(context->board.GetFEN(), UserBoard().GetFEN());
}
