// "read_fen", "write_fen", "read_pgn" and "write_pgn" against a game
// context, with files in a temporary directory.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "foundation/exceptions.h"
#include "interfaces/commands/file_commands.h"
#include "interfaces/commands/setup_commands.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"
#include "tests/file_access_limits.h"

using namespace ZoraxInterfaces;
using InterfacesTest::ReadFile;
using InterfacesTest::WriteFile;

namespace {

using ZoraxTestSupport::FileSizeLimit;
using ZoraxTestSupport::WithoutPrivileges;

using InterfacesTest::START_FEN;
// Black to move with all castling rights, a non-zero halfmove clock and move 12. A write-then-read
// round trip therefore has to keep every FEN field, not only the piece placement.
const std::string SETUP_FEN = "r3k2r/ppp2ppp/2n5/3qp3/8/2N5/PPP2PPP/R2QK2R b KQkq - 3 12";

// A game of 80 plies from the start position that does not end before: at
// each ply the first move, from a shifting index, that leaves the game open.
UserBoard LongGame() {
  // Each ply tries the legal moves starting at index ply*7, wrapping around, and keeps the first
  // one after which the game is not over. At ply 2 with 20 moves, for example, the order is 14,
  // 15, …, 19, 0, 1, …
  UserBoard game;
  for (std::size_t ply = 0; ply < 80; ++ply) {
    const std::vector<Move> moves = game.Current().LegalMoves();
    for (std::size_t i = 0; i < moves.size(); ++i) {
      UserBoard next = game;
      next.MakeMove(moves[(ply * 7 + i) % moves.size()]);
      // When every legal move ends the game, the ply adds no move. The callers therefore assert
      // the 80 played moves instead of assuming them.
      if (!next.IsGameOver()) {
        game = next;
        break;
      }
    }
  }
  return game;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class FileCommandTest : public ::testing::Test {
 protected:
  // Reading files is refused outside force mode (see the test below), so every test starts in
  // force mode.
  void SetUp() override { context->mode = FORCE; }

  // Runs the command once; returns standard output. Errors pass out.
  template <typename C>
  std::string Run(const std::string& word, const std::string& file) {
    C command(word + " " + file, file);
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    // This check is reached only on success; a thrown ErrorCommand skips it and leaves Run.
    EXPECT_TRUE(command.IsDone());
    return out.Text();
  }
  // The error reply of the command, "" when it succeeded.
  template <typename C>
  std::string Error(const std::string& word, const std::string& file) {
    try {
      Run<C>(word, file);
    } catch (const ErrorCommand& e) {
      // Only ErrorCommand is turned into a reply string; any other exception still fails the test.
      return e.message();
    }
    return "";
  }
  std::string ReadFEN(const std::string& file) { return Run<Command_ReadFEN>("read_fen", file); }
  std::string ReadPGN(const std::string& file) { return Run<Command_ReadPGN>("read_pgn", file); }
  void WriteFEN(const std::string& file) { Run<Command_WriteFEN>("write_fen", file); }
  void WritePGN(const std::string& file) { Run<Command_WritePGN>("write_pgn", file); }

  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
  // Every file a test creates lives in this temporary directory, which is why the entry count
  // further down can be exact.
  InterfacesTest::TempDirectory directory;
};

}  // namespace

TEST_F(FileCommandTest, FenRoundTripOfASetUpPosition) {
  context->board.SetFEN(SETUP_FEN);
  const std::string file = directory.File("position.fen");
  WriteFEN(file);
  // The written file is the FEN followed by one line end, with nothing else in it.
  EXPECT_EQ(ReadFile(file), SETUP_FEN + "\n");
  // The board is reset first, so matching the FEN below proves the read restored it.
  context->board.Reset();
  const std::string out = ReadFEN(file);
  EXPECT_EQ(context->board.GetFEN(), SETUP_FEN);
  // The new position is shown.
  EXPECT_TRUE(Contains(out, "  5 |   |   |   | Q | P |   |   |   |\n")) << out;
}

TEST_F(FileCommandTest, ReadFenUsesTheFirstSixWordsOnly) {
  const std::string file = directory.File("more.fen");
  // Leading blanks are skipped, and the second FEN and the trailing text are ignored once six
  // words have been read.
  WriteFile(file, "  " + SETUP_FEN + "\n8/8/8/8/8/8/8/8 w - - 0 1\nand anything else");
  ReadFEN(file);
  EXPECT_EQ(context->board.GetFEN(), SETUP_FEN);
  // Without a line end at the end of the file.
  WriteFile(file, START_FEN);
  ReadFEN(file);
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
}

TEST_F(FileCommandTest, PgnRoundTripOfAGameFromASetUpPosition) {
  context->board.SetFEN(SETUP_FEN);
  // Four plies: black castles long, white castles short, then the queen and the knight each
  // capture on a2.
  for (const char* move : {"O-O-O", "O-O", "Qxa2", "Nxa2"}) context->board.ParseAndMakeMove(move);
  const std::string final_fen = context->board.GetFEN();
  const std::string file = directory.File("game.pgn");
  WritePGN(file);
  context->board.Reset();
  const std::string out = ReadPGN(file);
  // The game's first position, all its moves to replay.
  EXPECT_EQ(context->board.GetFEN(), SETUP_FEN);
  EXPECT_TRUE(context->board.PlayedMoves().empty());
  // After reading, the board stands at the game's first position and the four moves wait to be
  // redone instead of being played.
  EXPECT_EQ(context->board.NextMoves().size(), 4u);
  context->board.RedoAllMoves();
  EXPECT_EQ(context->board.GetFEN(), final_fen);
  // The start position and the tags are shown.
  EXPECT_TRUE(Contains(out, "  8 | R |   |   |   | K |   |   | R |\n")) << out;
  // The default white player's name appears in the shown tags, separated from the tag name by a
  // tab.
  EXPECT_TRUE(Contains(out, "White\t\"Incognito\"\n")) << out;
}

TEST_F(FileCommandTest, ReadPgnOfALongGameShowsTheStartAndReplaysToTheEnd) {
  const UserBoard game = LongGame();
  ASSERT_EQ(game.PlayedMoves().size(), 80u);
  const std::string final_fen = game.GetFEN();
  context->board = game;
  const std::string file = directory.File("long.pgn");
  WritePGN(file);
  context->board.Reset();
  // A move is played before the read, so the read must replace this game rather than append to it.
  context->board.ParseAndMakeMove("d4");
  ReadPGN(file);
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
  EXPECT_EQ(context->board.NextMoves().size(), 80u);
  context->board.RedoAllMoves();
  EXPECT_EQ(context->board.GetFEN(), final_fen);
}

TEST_F(FileCommandTest, WritePgnNamesThePlayers) {
  context->white_player.name = "Ada Opponent";
  context->black_player = MakeEnginePlayer(true);
  const std::string file = directory.File("names.pgn");
  context->board.ParseAndMakeMove("e4");
  WritePGN(file);
  const std::string text = ReadFile(file);
  EXPECT_TRUE(Contains(text, "[White \"Ada Opponent\"]\n")) << text;
  EXPECT_TRUE(Contains(text, "[Black \"Zorax\"]\n")) << text;
  EXPECT_TRUE(Contains(text, "1. e4")) << text;
}

TEST_F(FileCommandTest, ReadingReplacesTheGameClearsThePredictedMoveAndSetsTheClock) {
  const std::string fen_file = directory.File("black.fen");
  WriteFile(fen_file, SETUP_FEN + "\n");
  const std::string pgn_file = directory.File("white.pgn");
  {
    UserBoard game;
    game.ParseAndMakeMove("e4");
    context->board = game;
    WritePGN(pgn_file);
  }
  struct Case {
    std::string file;
    bool pgn;
    int side;
  };
  // The FEN file has black to move, so the clock's side is 1. The PGN game starts from the start
  // position with white to move, so its side is 0 even though e4 was played.
  for (const Case& c : {Case{fen_file, false, 1}, Case{pgn_file, true, 0}}) {
    context->board.Reset();
    context->board.ParseAndMakeMove("d4");
    context->predicted_move = 4242;
    context->clock.Start();
    if (c.pgn)
      ReadPGN(c.file);
    else
      ReadFEN(c.file);
    // Each case begins with a predicted move and a running clock. The read must clear the first,
    // stop the second and leave force mode in place.
    EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE) << c.file;
    EXPECT_EQ(context->clock.Side(), c.side) << c.file;
    EXPECT_FALSE(context->clock.IsRunning()) << c.file;
    EXPECT_EQ(context->mode, FORCE);
  }
}

TEST_F(FileCommandTest, ReadErrorsLeaveTheGameAsItWas) {
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A regular file far larger than any position or game (sparse, so cheap).
  const std::string huge = directory.File("huge");
  WriteFile(huge, "");
  // The file grows to 64 << 20 = 67108864 bytes by resizing rather than writing, so it takes
  // little disk space.
  std::filesystem::resize_file(huge, std::uint64_t{64} << 20);
  const auto write = [&](const std::string& name, const std::string& text) {
    WriteFile(directory.File(name), text);
    return directory.File(name);
  };
  struct Case {
    bool pgn;
    std::string file;
    std::string reason;
  };
  // Three kinds of failure give distinct reasons: a file that cannot be opened, content that
  // cannot be parsed (including a FIFO, /dev/zero, a directory and the huge file), and content
  // that parses but is not legal.
  const Case cases[] = {
      {false, directory.File("missing.fen"), "could not open file"},
      {false, write("text.fen", "this is not a position at all\n"), "could not read FEN file"},
      {false, write("short.fen", "8/8/8 w\n"), "could not read FEN file"},
      {false, write("empty.fen", ""), "could not read FEN file"},
      {false, write("illegal.fen", "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\n"), "Illegal position"},
      {false, fifo, "could not read FEN file"},
      {false, "/dev/zero", "could not read FEN file"},
      {false, directory.Path(), "could not read FEN file"},
      {false, huge, "could not read FEN file"},
      {true, directory.File("missing.pgn"), "could not open file"},
      {true, write("bad.pgn", "[Event \"x\"\n1. e4 e5 *\n"), "could not read PGN file"},
      {true, write("cut.pgn", "[Event \"x\"]\n\n1. e4 e5 2."), "could not read PGN file"},
      {true, write("illegal_move.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n"), "Illegal move"},
      {true,
       write("illegal_position.pgn",
             "[Event \"x\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\"]\n\n*\n"),
       "Illegal position"},
      {true, fifo, "could not read PGN file"},
      {true, "/dev/zero", "could not read PGN file"},
      {true, huge, "could not read PGN file"},
  };
  // A played move and a set predicted move make any partial change by a failed read show up in the
  // checks below.
  context->board.ParseAndMakeMove("e4");
  context->predicted_move = 777;
  const std::string before = context->board.GetFEN();
  for (const Case& c : cases) {
    const std::string reply = c.pgn ? Error<Command_ReadPGN>("read_pgn", c.file)
                                    : Error<Command_ReadFEN>("read_fen", c.file);
    EXPECT_EQ(reply, "Error (" + c.reason + "): read_" + (c.pgn ? "pgn " : "fen ") + c.file);
    EXPECT_EQ(context->board.GetFEN(), before) << c.file;
    EXPECT_EQ(context->board.PlayedMoves().size(), 1u) << c.file;
    EXPECT_EQ(context->predicted_move, 777u) << c.file;
  }
}

TEST_F(FileCommandTest, ReadingIsRefusedOutsideForceModeBeforeTheFileIsTouched) {
  for (const int mode : {int{PLAY}, 2, int{ANALYZE}}) {
    context->mode = mode;
    // The named file does not exist, so getting the force-mode reply instead of "could not open
    // file" shows the mode is checked before the file is opened.
    EXPECT_EQ(Error<Command_ReadFEN>("read_fen", "missing.fen"),
              "Error (must be in force mode): read_fen missing.fen");
    EXPECT_EQ(Error<Command_ReadPGN>("read_pgn", "missing.pgn"),
              "Error (must be in force mode): read_pgn missing.pgn");
    EXPECT_EQ(context->board.GetFEN(), START_FEN);
  }
}

TEST_F(FileCommandTest, UnreadableAndUnwritableFilesCannotBeOpened) {
  // Permission bits are not enforced for a privileged process, which is why the checks below run
  // through WithoutPrivileges.
  ASSERT_EQ(chmod(directory.Path().c_str(), 0777), 0);
  const std::string secret = directory.File("secret.fen");
  WriteFile(secret, START_FEN);
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  const std::string kept = directory.File("kept.fen");
  WriteFile(kept, "kept\n");
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  context->board.SetFEN(SETUP_FEN);
  // All four replies and the unchanged board are folded into one boolean, because the checks run
  // inside WithoutPrivileges rather than in the test's own flow.
  const auto replies = [&] {
    return Error<Command_ReadFEN>("read_fen", secret) ==
               "Error (could not open file): read_fen " + secret &&
           Error<Command_ReadPGN>("read_pgn", secret) ==
               "Error (could not open file): read_pgn " + secret &&
           Error<Command_WriteFEN>("write_fen", kept) ==
               "Error (could not open file): write_fen " + kept &&
           Error<Command_WritePGN>("write_pgn", kept) ==
               "Error (could not open file): write_pgn " + kept &&
           context->board.GetFEN() == SETUP_FEN;
  };
  EXPECT_EQ(WithoutPrivileges(replies), 0);
  // The read-only target still holds its old text after both failed writes.
  EXPECT_EQ(ReadFile(kept), "kept\n");
}

TEST_F(FileCommandTest, WritingReplacesAnExistingFileAndWorksDuringASearch) {
  const std::string file = directory.File("position.fen");
  WriteFile(file, "an older and much longer content that must disappear entirely\n");
  context->board.SetFEN(SETUP_FEN);
  // The game record, not the searched position, is written.
  context->active_search = PONDER_SEARCH;
  context->mode = PLAY;
  WriteFEN(file);
  // The longer old content is gone completely: the file now holds only the new FEN line.
  EXPECT_EQ(ReadFile(file), SETUP_FEN + "\n");
  EXPECT_EQ(context->active_search, PONDER_SEARCH);
}

TEST_F(FileCommandTest, WriteErrorsLeaveExistingFilesAsTheyWere) {
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string word : {"write_fen", "write_pgn"}) {
    for (const std::string& file :
         {directory.File("no_directory/file"), directory.Path(), fifo, std::string("")}) {
      const std::string reply = word == "write_fen" ? Error<Command_WriteFEN>(word, file)
                                                    : Error<Command_WritePGN>(word, file);
      EXPECT_EQ(reply, "Error (could not open file): " + word + " " + file);
    }
  }
  struct stat status;
  ASSERT_EQ(stat(fifo.c_str(), &status), 0);
  // The FIFO is still a FIFO, so the failed writes neither replaced nor removed it.
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(FileCommandTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  context->board = LongGame();
  const std::string pgn = directory.File("game.pgn");
  const std::string fen = directory.File("position.fen");
  WriteFile(pgn, "the old game\n");
  WriteFile(fen, "the old position\n");
  std::string pgn_reply;
  std::string fen_reply;
  {
    // Room for the first bytes only.
    FileSizeLimit limit(20);
    pgn_reply = Error<Command_WritePGN>("write_pgn", pgn);
    fen_reply = Error<Command_WriteFEN>("write_fen", fen);
  }
  // These failures give "could not write" replies, which differ from the "could not open file"
  // replies above.
  EXPECT_EQ(pgn_reply, "Error (could not write PGN file): write_pgn " + pgn);
  EXPECT_EQ(fen_reply, "Error (could not write FEN file): write_fen " + fen);
  EXPECT_EQ(ReadFile(pgn), "the old game\n");
  EXPECT_EQ(ReadFile(fen), "the old position\n");
  // No temporary file is left behind.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.Path()))
    ++entries;
  // Only the two original files remain in the directory.
  EXPECT_EQ(entries, 2u);
}

TEST_F(FileCommandTest, XBoardShowsTheBoardAndTagsInTheLogOnly) {
  context = InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
  context->mode = FORCE;
  const std::string file = directory.File("game.pgn");
  context->board.ParseAndMakeMove("e4");
  WritePGN(file);
  InterfacesTest::LogCapture log;
  // Under XBoard nothing is printed to standard output; the board diagram and the tags go to the
  // log only.
  EXPECT_EQ(ReadPGN(file), "");
  const std::string text = log.Text();
  EXPECT_TRUE(Contains(text, "      a   b   c   d   e   f   g   h\n")) << text;
  EXPECT_TRUE(Contains(text, "White\t\"Incognito\"\n")) << text;
}
