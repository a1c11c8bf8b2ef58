// "tb", "probe", "generate" and "verify" through the real program, run from
// a copy in a temporary directory: the program reads and writes its bitbase
// files beside itself, so nothing lands in the build tree.
//
// Opening tables, generating and verifying need force mode. The full
// generation and verification of both bitbase files needs the larger tables
// and runs on demand (see the README):
//   zorax_tablebase_builder <dir> kpk kpkp kppkp
//   ZORAX_BITBASE_TABLEBASES=<dir> test_interfaces --gtest_filter='DatabaseProgram*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "board/user_board.h"
#include "engine_process.h"
#include "interfaces_test_support.h"
#include "king_pawn_tables.h"
#include "program_session.h"

using InterfacesTest::EngineProcess;
using InterfacesTest::KingPawnTables;
using InterfacesTest::ProgramSession;
using InterfacesTest::ReadFile;
using InterfacesTest::StdoutCapture;
using InterfacesTest::TempDirectory;

namespace {

// Black to move; the tests expect a negative score, a loss for Black, from both the bitbase and
// the tables.
const char* const KPK_WON = "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1";
// Carries a castling right; the tests expect the tables not to answer it.
const char* const KRK_CASTLING = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
// An ending the king and pawn tables do not hold.
const char* const KBNK = "8/8/8/5k2/8/8/8/K1BN4 w - - 0 1";

// Expected answer to "tb" alone: the Nalimov and built-in lines are fixed, and each flag switches
// one file-based bitbase between "loaded" and "not loaded".
std::string Status(bool two_pawns, bool rammed_pawn) {
  return std::string(
             "Supported bitbases/tablebases:\n"
             "Nalimov tablebases (type=nalimov)\n"
             "King+pawn vs king bitbases (built-in)\n"
             "King+pawn vs king+pawn bitbases (") +
         (two_pawns ? "" : "not ") +
         "loaded)\n"
         "King+pawn+pawn vs king+pawn with pawn ram bitbases (" +
         (rammed_pawn ? "" : "not ") + "loaded)\n";
}

// Captures what UserBoard prints for the position, the first part of a probe's output.
std::string Diagram(const std::string& fen) {
  StdoutCapture diagram;
  UserBoard(fen).Print(true);
  return diagram.Text();
}

// The probe's text computed in this process, with the tables given (or none).
std::string ProbeText(const std::string& fen, const std::string& tables) {
  // Converts the FEN the same way the program would, so the score computed here can be compared
  // with the program's output.
  const BOARD board = UserBoard(fen).CurrentBoard();
  std::int32_t score = 0;
  std::string text = Diagram(fen) + "\nProbing bitbases: ";
  // A return of 0 means the bitbase answered and filled score; anything else reads "not found".
  text += ZoraxBitbases::ProbeBitbases(board, score) == 0 ? "result=" + std::to_string(score)
                                                          : "not found";
  text += "\nProbing tablebases: ";
  // With no tables given, the expected text reports the tablebases as not loaded.
  if (tables.empty()) return text + "disabled (not loaded)\n";
  // The guard lives until this function returns, spanning the init and the probe below.
  InterfacesTest::TablebasesClosedAfterwards closed;
  // Opens the given tables in this process with a size of 1 << 20, which is 1048576.
  ZoraxTablebases::InitTablebases(tables, 1 << 20);
  return text +
         (ZoraxTablebases::ProbeTablebase(board, score) == ZoraxTablebases::ptrSuccess
              ? "result=" + std::to_string(score)
              : "not found") +
         "\n";
}

class DatabaseProgramTest : public ::testing::Test {
 protected:
  // Every test runs the built program, so a missing build fails before any session starts.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram("zorax")));
  }
  // Runs the lines through the program in its temporary directory; patience scales the wait,
  // raised to 30 for full generation.
  std::string Session(const std::string& lines, int patience = 1) {
    return session.Run(lines, patience);
  }
  // Path of a file beside the program copy.
  std::string File(const std::string& name) const { return session.File(name); }

  ProgramSession session;
};

}  // namespace

// No "force" is sent, so the commands that change databases must be refused, while errors in
// parsing still come first.
TEST_F(DatabaseProgramTest, OutsideForceModeTheDatabasesAreShownAndProbedButNotChanged) {
  const std::string& tables = KingPawnTables::Get().Directory();
  const std::string out = Session(
      "tb\n"
      "probe " +
      std::string(KPK_WON) + "\nprobe " + KRK_CASTLING +
      "\n"
      "probe 8/8/8/8/8/8/8/Kk6 w - - 0 1\n"
      "probe 8/8/8/8/8/8/8/K1k5 x - - 0 1\n"
      "tb nalimov 4M " +
      tables +
      "\n"
      "tb nalimov lots " +
      tables +
      "\n"
      "tb gaviota 4M " +
      tables +
      "\n"
      "generate all\nverify single_pawn\ngenerate\nverify\n");
  // The king and pawn ending answers from the built-in bitbase alone.
  EXPECT_NE(ProbeText(KPK_WON, "").find("bitbases: result=-"), std::string::npos);
  // "lots" and "gaviota" fail parsing even outside force mode, while well-formed "tb", "generate
  // all" and "verify" requests are refused for the mode; "generate" and "verify" alone only list
  // their jobs.
  EXPECT_EQ(out, Status(false, false) + ProbeText(KPK_WON, "") + ProbeText(KRK_CASTLING, "") +
                     "Error (Illegal position): probe 8/8/8/8/8/8/8/Kk6 w - - 0 1\n"
                     "Error (input inconsistent with FEN standard): probe 8/8/8/8/8/8/8/K1k5 x - "
                     "- 0 1\n"
                     "Error (must be in force mode): tb nalimov 4M " +
                     tables +
                     "\n"
                     "Error (could not parse new size): tb nalimov lots " +
                     tables +
                     "\n"
                     "Error (could not parse type): tb gaviota 4M " +
                     tables +
                     "\n"
                     "Error (must be in force mode): generate all\n"
                     "Error (must be in force mode): verify single_pawn\n"
                     "List of available generation jobs:\ntwo_pawns rammed_pawn\n"
                     "List of available verification jobs:\nsingle_pawn two_pawns rammed_pawn\n");
  // The program wrote nothing to stderr.
  EXPECT_EQ(session.Errors(), "");
  // Only the program copy may be in its directory, so no command above wrote a file.
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(session.Directory()))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, std::set<std::string>({"zorax"}));
}

// An empty directory fails to open and leaves the tables off, the builder's tables then open, and
// the final status shows the two-pawn bitbase files still not loaded.
TEST_F(DatabaseProgramTest, TbOpensBuilderTablesAndProbeAnswersFromThem) {
  TempDirectory empty;
  const std::string& tables = KingPawnTables::Get().Directory();
  const std::string out = Session("force\ntb nalimov 4M " + empty.Path() + "\n" + "tb nalimov 4M " +
                                  tables + "\n" + "probe " + KPK_WON + "\n" + "probe " +
                                  KRK_CASTLING + "\n" + "probe " + KBNK + "\n" + "tb\n");
  EXPECT_EQ(out,
            "Error (Could not initialize Nalimov tablebases.\nReason: Could not open "
            "tablebases. Is the path correct?): tb nalimov 4M " +
                empty.Path() + "\n" + ProbeText(KPK_WON, tables) + ProbeText(KRK_CASTLING, tables) +
                ProbeText(KBNK, tables) + Status(false, false));
  // The tables answer the won ending (a loss for Black to move), and not the
  // position with castling rights nor the ending they do not hold.
  EXPECT_NE(ProbeText(KPK_WON, tables).find("tablebases: result=-"), std::string::npos);
  EXPECT_NE(ProbeText(KRK_CASTLING, tables).find("tablebases: not found"), std::string::npos);
  EXPECT_NE(ProbeText(KBNK, tables).find("tablebases: not found"), std::string::npos);
}

TEST_F(DatabaseProgramTest, GenerateKeepsGoodFilesRefusesBadOnesAndReloads) {
  // The two bitbase file paths beside the program, written below while it runs.
  const std::string two_pawns = File("kp_kp.obb");
  const std::string rammed_pawn = File("kpp_kp_ram.obb");
  // An interactive process, so files can be placed between exchanges.
  EngineProcess engine(session.Program(), session.Directory());
  // How much output earlier exchanges have already consumed.
  std::size_t seen = 0;
  // The lines, and what the program answered to them.
  const auto exchange = [&](const std::string& lines, const std::string& mark) {
    // A trailing ping marks the end of the answer, since the program replies "pong" plus the mark
    // only after the lines before it.
    engine.Send(lines + "ping " + mark + "\n");
    EXPECT_TRUE(engine.WaitForOutput("pong " + mark + "\n")) << engine.Output();
    const std::string out = engine.Output();
    // Drops "pong " (5), the mark and the newline (1): for mark "1" the last 7 characters.
    const std::string answer = out.substr(seen, out.size() - seen - 6 - mark.size());
    seen = out.size();
    return answer;
  };
  // Enters xboard mode and then force mode; the answer is discarded.
  exchange("xboard\nforce\n", "0");
  // Files that appear while the program runs: one of the right size is
  // kept as it is, one of another size is reported and left alone, and
  // nothing is loaded after the failure.
  InterfacesTest::WriteFile(two_pawns, std::string(ZoraxBitbases::TWO_PAWNS_FILE_SIZE, '\0'));
  // A file of the wrong size gives an error, is left untouched, and leaves both bitbases unloaded.
  InterfacesTest::WriteFile(rammed_pawn, "not a bitbase");
  const std::string generate_all =
      "Generating king+pawn vs king+pawn bitbases data file...skipped (file already exists)\n"
      "Generating rammed pawn bitbases data file...";
  EXPECT_EQ(exchange("generate all\ntb\n", "1"),
            generate_all + "failed\nError (file '" + rammed_pawn +
                "' already exists and is not of the size 1966080 bytes; remove it to generate it "
                "again): generate all\n" +
                Status(false, false));
  EXPECT_EQ(ReadFile(rammed_pawn), "not a bitbase");
  // Both files good: both skipped, and then loaded.
  InterfacesTest::WriteFile(rammed_pawn, std::string(ZoraxBitbases::RAMMED_PAWN_FILE_SIZE, '\0'));
  EXPECT_EQ(exchange("generate all\ntb\n", "2"),
            generate_all + "skipped (file already exists)\n" + Status(true, true));
  engine.Send("quit\n");
  // "quit" must end the program with exit status 0.
  EXPECT_EQ(engine.Wait(), 0);
}

TEST_F(DatabaseProgramTest, VerifyAndGenerateOnTheKingPawnTables) {
  const std::string& tables = KingPawnTables::Get().Directory();
  // The first "verify" comes before "force", so it only lists the jobs.
  const std::string out = Session(
      "verify\nforce\nverify single_pawn\n"
      "tb nalimov 1M " +
      tables + "\n" +
      "verify single_pawn\n"
      "generate two_pawns\n");
  const std::string head =
      "List of available verification jobs:\nsingle_pawn two_pawns rammed_pawn\n"
      "Verifying bitbase 'single_pawn'...failed\n"
      "Error (tablebases not loaded): verify single_pawn\n"
      "Verifying bitbase 'single_pawn'...passed (";
  // rfind(head, 0) returning 0 means out begins with head.
  ASSERT_EQ(out.rfind(head, 0), 0u) << out;
  const std::size_t count_end = out.find(" positions)\n", head.size());
  ASSERT_NE(count_end, std::string::npos) << out;
  // The count of verified positions sits between head and " positions)".
  EXPECT_GT(std::stoll(out.substr(head.size(), count_end - head.size())), 100000);
  // Without the tables of two pawns the generation fails and leaves no file.
  EXPECT_EQ(out.substr(count_end),
            " positions)\n"
            "Generating king+pawn vs king+pawn bitbases data file...failed\n"
            "Error (endgame king+pawn vs king+pawn not available): generate two_pawns\n");
  // The failed generation left only the program in its directory.
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(session.Directory()))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, std::set<std::string>({"zorax"}));
}

TEST_F(DatabaseProgramTest, GenerateAndVerifyBothFilesOnDemand) {
  const char* tables = std::getenv("ZORAX_BITBASE_TABLEBASES");
  // Skips unless the variable names a non-empty directory.
  if (tables == nullptr || *tables == '\0')
    GTEST_SKIP() << "set ZORAX_BITBASE_TABLEBASES to a directory of kpk, kpkp and kppkp tables";
  const std::string out = Session(
      "force\ntb nalimov 256M " + std::string(tables) + "\ngenerate all\ntb\nverify all\n", 30);
  EXPECT_NE(out.find("Generating king+pawn vs king+pawn bitbases data file...done ("),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Generating rammed pawn bitbases data file...done ("), std::string::npos)
      << out;
  EXPECT_NE(out.find(Status(true, true)), std::string::npos) << out;
  for (const char* name : {"single_pawn", "two_pawns", "rammed_pawn"})
    EXPECT_NE(out.find("Verifying bitbase '" + std::string(name) + "'...passed ("),
              std::string::npos)
        << out;
  // No step of generation, loading or verification may report an error.
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  // Each generated file must have exactly the size the bitbase code defines.
  EXPECT_EQ(std::filesystem::file_size(File("kp_kp.obb")), ZoraxBitbases::TWO_PAWNS_FILE_SIZE);
  EXPECT_EQ(std::filesystem::file_size(File("kpp_kp_ram.obb")),
            ZoraxBitbases::RAMMED_PAWN_FILE_SIZE);
}
