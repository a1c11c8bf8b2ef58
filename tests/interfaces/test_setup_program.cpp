// Setting up positions and writing positions and games through the real
// zorax program, driven through pipes as a front end or a user drives it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine_process.h"
#include "interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WriteFile;

namespace {

// Exit status of a wrapper script that cannot set up what the test needs.
constexpr int CANNOT_SET_UP = 97;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The text after the XBoard feature list.
std::string AfterFeatures(const std::string& output) {
  const std::string last = "feature done=1\n";
  const std::size_t at = output.find(last);
  return at == std::string::npos ? "(no feature list) " + output : output.substr(at + last.size());
}

class SetupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram("zorax")));
    program = CopyProgram("zorax", directory);
  }

  // A shell script beside the program that runs the body; returns its path.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = directory.File(name);
    WriteFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  TempDirectory directory;
  std::string program;
};

}  // namespace

TEST_F(SetupProgramTest, ConsoleSessionSetsUpEditsDisplaysAndWritesTheGame) {
  EngineProcess engine(program, directory.Path());
  engine.Send(
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
      "display\n"
      "edit\n"
      "Xe2\nPd2\nc\nPd7\nFoo\nverify\ns\n.\n"
      "write_fen position.fen\n"
      "name Ada Lovelace\n"
      "write_pgn game.pgn\n"
      "write_fen .\n"
      "quit\n");
  EXPECT_EQ(engine.Wait(), 0);
  const std::string out = engine.Output();
  for (const char* part : {
           // "display" shows the details.
           "castle possibilities: none\nside on move: white; en-passant square: none\n",
           "White 1> edit mode> ",
           "edit mode> Error (unknown command): Foo\nedit mode> Current position is valid\n",
           // After the edit Black is to move.
           "Black 1> ",
           "Error (could not open file): write_fen .\n",
       })
    EXPECT_TRUE(Contains(out, part)) << part << "\n" << out;
  EXPECT_EQ(ReadFile(directory.File("position.fen")), "4k3/3p4/8/8/8/8/3P4/4K3 b - - 0 1\n");
  const std::string pgn = ReadFile(directory.File("game.pgn"));
  // The engine took the side not to move; "name" named its opponent.
  for (const char* tag : {"[White \"Zorax\"]\n", "[Black \"Ada Lovelace\"]\n",
                          "[FEN \"4k3/3p4/8/8/8/8/3P4/4K3 b - - 0 1\"]\n"})
    EXPECT_TRUE(Contains(pgn, tag)) << tag << "\n" << pgn;
  EXPECT_EQ(engine.Errors(), "");
}

TEST_F(SetupProgramTest, XBoardSessionWithEditModeAndUnacceptablePositions) {
  EngineProcess engine(program, directory.Path());
  engine.Send(
      "xboard\nprotover 2\n"
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
      "edit\n#\nKe1\nPe2\nc\nKe8\nPe7\n.\n"
      "write_fen edited.fen\n"
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\n"
      "setboard 8/8/8 w\n"
      "write_fen setboard.fen\n"
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
      "edit\n#\n.\n"
      "write_fen empty.fen\n"
      "ping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  // Nothing but the notices reaches the front end.
  EXPECT_EQ(AfterFeatures(engine.Output()),
            "telluser Illegal position\ntelluser Illegal position\npong 1\n");
  EXPECT_EQ(ReadFile(directory.File("edited.fen")), "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1\n");
  // The game became the two kings, with the side to move of the old game.
  EXPECT_EQ(ReadFile(directory.File("setboard.fen")), "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n");
  EXPECT_EQ(ReadFile(directory.File("empty.fen")), "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
}

TEST_F(SetupProgramTest, FilesThatCannotBeWrittenAreReportedAndKept) {
  // Under the superuser the program runs as nobody, so that permissions bind.
  ASSERT_EQ(chmod(directory.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string script =
      Script("run_as_user.sh",
             "if [ \"$(id -u)\" != 0 ]; then exec ./zorax; fi\n"
             "command -v setpriv >/dev/null || exit 97\n"
             "exec setpriv --reuid=65534 --regid=65534 --clear-groups ./zorax\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  // A writable directory with a read-only file, a read-only directory, a FIFO.
  ASSERT_EQ(mkdir(directory.File("open").c_str(), 0777), 0);
  ASSERT_EQ(chmod(directory.File("open").c_str(), 0777), 0);
  WriteFile(directory.File("open/kept.fen"), "kept\n");
  ASSERT_EQ(chmod(directory.File("open/kept.fen").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(directory.File("closed").c_str(), 0555), 0);
  ASSERT_EQ(mkfifo(directory.File("fifo").c_str(), 0666), 0);

  EngineProcess engine(script, directory.Path());
  const char* const commands[] = {"write_fen open/kept.fen", "write_pgn closed/new.pgn",
                                  "write_pgn fifo", "write_fen no_directory/new.fen",
                                  "write_pgn open"};
  for (const char* command : commands) engine.Send(std::string(command) + "\n");
  engine.Send("quit\n");
  const int status = engine.Wait();
  if (status == CANNOT_SET_UP) GTEST_SKIP() << "setpriv is not available";
  EXPECT_EQ(status, 0);
  const std::string out = engine.Output();
  for (const char* command : commands)
    EXPECT_TRUE(Contains(out, std::string("Error (could not open file): ") + command + "\n"))
        << command << "\n"
        << out;
  EXPECT_EQ(ReadFile(directory.File("open/kept.fen")), "kept\n");
  EXPECT_TRUE(std::filesystem::is_empty(directory.File("closed")));
  EXPECT_TRUE(std::filesystem::is_fifo(directory.File("fifo")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.File("open")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SetupProgramTest, AFullFileSystemFailsTheWriteAndKeepsTheOldFile) {
  // A small file system of its own, filled up, in a mount namespace of the
  // program's own (it vanishes with the program).
  const std::string script =
      Script("full_disk.sh",
             "mkdir -p full\n"
             "exec unshare -m --propagation private sh -c '\n"
             "mount -t tmpfs -o size=64k tmpfs full || exit 97\n"
             "printf \"old game\\n\" > full/game.pgn\n"
             "head -c 1048576 /dev/zero > full/filler 2>/dev/null\n"
             "./zorax\n"
             "status=$?\n"
             "echo \"== game.pgn\"; cat full/game.pgn; echo \"== files\"; ls full\n"
             "exit $status' 2>/dev/null\n");
  EngineProcess engine(script, directory.Path());
  engine.Send(
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
      "write_pgn full/game.pgn\n"
      "write_fen full/new.fen\n"
      "quit\n");
  const int status = engine.Wait();
  if (status == CANNOT_SET_UP || (status != 0 && engine.Output().empty()))
    GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0);
  const std::string out = engine.Output();
  EXPECT_TRUE(Contains(out, "Error (could not write PGN file): write_pgn full/game.pgn\n")) << out;
  EXPECT_TRUE(Contains(out, "Error (could not write FEN file): write_fen full/new.fen\n")) << out;
  // The old file as it was, and no new or temporary file.
  EXPECT_TRUE(Contains(out, "== game.pgn\nold game\n== files\nfiller\ngame.pgn\n")) << out;
}

TEST_F(SetupProgramTest, FenAndPgnFilesRoundTripAndReadErrorsAreReported) {
  const std::string setup = "r3k2r/ppp2ppp/2n5/3qp3/8/2N5/PPP2PPP/R2QK2R b KQkq - 3 12";
  ASSERT_EQ(mkfifo(directory.File("fifo").c_str(), 0600), 0);
  EngineProcess engine(program, directory.Path());
  engine.Send(
      "force\n"
      "setboard " +
      setup +
      "\n"
      "e8c8\ne1g1\nd5a2\nc3a2\n"
      "write_fen final.fen\n"
      "write_pgn game.pgn\n"
      // Reading needs force mode: refused in play mode, the game stays.
      "new\n"
      "read_fen final.fen\n"
      "write_fen after_refusal.fen\n"
      "force\n"
      "read_fen final.fen\n"
      "write_fen read.fen\n"
      "read_pgn game.pgn\n"
      "write_fen pgn_start.fen\n"
      "next all\n"
      "write_fen pgn_end.fen\n"
      "read_fen missing.fen\n"
      "read_pgn fifo\n"
      "read_fen /dev/zero\n"
      "read_fen game.pgn\n"
      "write_fen kept.fen\n"
      "quit\n");
  EXPECT_EQ(engine.Wait(), 0);
  const std::string out = engine.Output();
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
  const std::string final_fen = ReadFile(directory.File("final.fen"));
  EXPECT_EQ(final_fen, "2kr3r/ppp2ppp/2n5/4p3/8/8/NPP2PPP/R2Q1RK1 b - - 0 14\n");
  EXPECT_EQ(ReadFile(directory.File("after_refusal.fen")), start);
  EXPECT_EQ(ReadFile(directory.File("read.fen")), final_fen);
  // The game's first position, its moves waiting to be replayed.
  EXPECT_EQ(ReadFile(directory.File("pgn_start.fen")), setup + "\n");
  // "next all" replays them to the position the game was written in.
  EXPECT_EQ(ReadFile(directory.File("pgn_end.fen")), final_fen);
  EXPECT_EQ(ReadFile(directory.File("kept.fen")), final_fen);
  for (const char* reply : {
           "Error (must be in force mode): read_fen final.fen\n",
           "Error (could not open file): read_fen missing.fen\n",
           "Error (could not read PGN file): read_pgn fifo\n",
           "Error (could not read FEN file): read_fen /dev/zero\n",
           "Error (could not read FEN file): read_fen game.pgn\n",
           // read_pgn shows the tags it read.
           "White\t\"Incognito\"\n",
       })
    EXPECT_TRUE(Contains(out, reply)) << reply << "\n" << out;
  EXPECT_EQ(engine.Errors(), "");
}

TEST_F(SetupProgramTest, SetboardAndEditDuringAnalysisUnderXBoard) {
  const std::string black_to_move = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
  EngineProcess engine(program, directory.Path());
  engine.Send(
      "xboard\nprotover 2\nforce\n"
      // A legal position: the analysis goes on in it ("exit" ends it).
      "analyze\n"
      "setboard " +
      black_to_move +
      "\n"
      "exit\n"
      "write_fen legal.fen\n"
      // Edit mode reads its own lines while the analysis runs.
      "analyze\n"
      "edit\n#\nKe1\nPd2\nc\nKe8\n.\n"
      "exit\n"
      "write_fen edited.fen\n"
      // An illegal position clears the game, and the analysis goes on in
      // it: a finished game, so "." has no search to report; "exit" ends
      // the analysis, and the next one starts as usual.
      "analyze\n"
      "setboard 7k/8/8/8/8/8/8/K6R w - - 0 1\n"
      ".\n"
      "exit\n"
      "write_fen cleared.fen\n"
      "new\nforce\nanalyze\nexit\n"
      "ping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(ReadFile(directory.File("legal.fen")), black_to_move + "\n");
  EXPECT_EQ(ReadFile(directory.File("edited.fen")), "4k3/8/8/8/8/8/3P4/4K3 b - - 0 1\n");
  // The side to move stays through the edit and the clearing.
  EXPECT_EQ(ReadFile(directory.File("cleared.fen")), "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n");
  EXPECT_EQ(AfterFeatures(engine.Output()),
            "telluser Illegal position\n"
            "stat01: 0 0 0 0 0\n"
            "pong 1\n");
}
