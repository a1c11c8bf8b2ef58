// "setboard", "edit" and "display" against a game context.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/exceptions.h"
#include "foundation/os_dependent.h"
#include "interfaces/commands/setup_commands.h"
#include "interfaces/control_flow.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces/search_requests.h"
#include "interfaces/tokenized_line.h"
#include "interfaces/user_interface.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;
using ZoraxSearch::SEARCH_KIND;

namespace {

using InterfacesTest::START_FEN;
// After 1. e4 c5.
const std::string SICILIAN_FEN = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2";
const std::string BLACK_TO_MOVE_FEN = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
// The side not to move is in check.
const std::string ILLEGAL_FEN = "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1";
const std::string TWO_KINGS_WHITE = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
const std::string TWO_KINGS_BLACK = "4k3/8/8/8/8/8/8/4K3 b - - 0 1";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SetupCommandTest : public ::testing::Test {
 protected:
  void UseXBoard() { context = InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>()); }

  // Runs "setboard" with the FEN once; returns standard output.
  std::string Setboard(Command_Setboard& command) {
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    return out.Text();
  }

  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

std::unique_ptr<Command_Setboard> MakeSetboard(const std::string& fen) {
  return std::make_unique<Command_Setboard>("setboard " + fen, fen);
}

}  // namespace

TEST_F(SetupCommandTest, SetboardInForceModeReplacesTheGameAndStartsNothing) {
  context->mode = FORCE;
  context->board.ParseAndMakeMove("e4");
  context->predicted_move = 12345;
  context->clock.Start();
  auto command = MakeSetboard(BLACK_TO_MOVE_FEN);
  const std::string out = Setboard(*command);
  EXPECT_TRUE(command->IsDone());
  EXPECT_EQ(context->board.GetFEN(), BLACK_TO_MOVE_FEN);
  EXPECT_TRUE(context->board.PlayedMoves().empty());
  EXPECT_EQ(context->mode, FORCE);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  // The clock stands, on the new side to move.
  EXPECT_EQ(context->clock.Side(), 1);
  EXPECT_FALSE(context->clock.IsRunning());
  // The console shows the new board.
  EXPECT_TRUE(Contains(out, "  1 |   |   |   |   | *K|   |   |   |\n")) << out;
}

TEST_F(SetupCommandTest, SetboardInPlayModeGivesTheEngineTheSideNotToMove) {
  for (const std::string& fen : {START_FEN, BLACK_TO_MOVE_FEN}) {
    context->mode = PLAY;
    context->white_player = MakeEnginePlayer(true);
    context->black_player = MakeOpponentPlayer();
    auto command = MakeSetboard(fen);
    Setboard(*command);
    const bool white_to_move = context->board.SideToMove() == 0;
    EXPECT_EQ(context->white_player.engine_moves, !white_to_move) << fen;
    EXPECT_EQ(context->black_player.engine_moves, white_to_move) << fen;
    EXPECT_EQ(context->mode, 1);
    EXPECT_TRUE(command->IsDone());
  }
}

TEST_F(SetupCommandTest, SetboardSearchesTheNewPositionWhenTheEngineKeepsSearching) {
  // Both sides played by the engine: a normal search; analysis: an analysis.
  for (const auto& [mode, kind] : {std::pair<int, SEARCH_KIND>{2, SEARCH_KIND::normal},
                                   std::pair<int, SEARCH_KIND>{ANALYZE, SEARCH_KIND::analyze}}) {
    context->mode = mode;
    auto command = MakeSetboard(SICILIAN_FEN);
    try {
      Setboard(*command);
      ADD_FAILURE() << "no search requested in mode " << mode;
    } catch (const search_request_received_exception& request) {
      EXPECT_EQ(request.request.type, kind);
      EXPECT_EQ(request.game.GetFEN(), SICILIAN_FEN);
    }
    EXPECT_TRUE(command->IsDone());
    EXPECT_EQ(context->mode, mode);
    EXPECT_EQ(context->board.GetFEN(), SICILIAN_FEN);
  }
}

TEST_F(SetupCommandTest, UnacceptableSetboardOnTheConsoleKeepsTheGame) {
  context->board.ParseAndMakeMove("d4");
  const std::string before = context->board.GetFEN();
  struct Case {
    std::string fen;
    std::string replies;
  };
  const Case cases[] = {{"not a fen at all",
                         "Command ignored (input inconsistent with FEN standard)\n"
                         "Command ignored (Illegal position)\n"},
                        {ILLEGAL_FEN, "Command ignored (Illegal position)\n"}};
  for (const Case& c : cases) {
    auto command = MakeSetboard(c.fen);
    EXPECT_EQ(Setboard(*command), c.replies);
    EXPECT_TRUE(command->IsDone());
    EXPECT_EQ(context->board.GetFEN(), before);
  }
}

TEST_F(SetupCommandTest, UnacceptableSetboardUnderXBoardLeavesTwoKingsWithTheSideToMove) {
  UseXBoard();
  for (const auto& [old_fen, cleared] :
       {std::pair<std::string, std::string>{START_FEN, TWO_KINGS_WHITE},
        std::pair<std::string, std::string>{BLACK_TO_MOVE_FEN, TWO_KINGS_BLACK}}) {
    for (const std::string& fen : {std::string("8/8/8 w"), ILLEGAL_FEN}) {
      context->board.SetFEN(old_fen);
      context->predicted_move = 999;
      auto command = MakeSetboard(fen);
      EXPECT_EQ(Setboard(*command), "telluser Illegal position\n") << fen;
      EXPECT_EQ(context->board.GetFEN(), cleared) << fen;
      EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
    }
  }
}

TEST_F(SetupCommandTest, UnacceptableSetboardUnderXBoardInAnalysisAnalysesTheTwoKings) {
  UseXBoard();
  context->mode = ANALYZE;
  for (const std::string& fen : {std::string("8/8/8 w"), ILLEGAL_FEN}) {
    context->board.SetFEN(START_FEN);
    auto command = MakeSetboard(fen);
    InterfacesTest::StdoutCapture out;
    try {
      command->Execute(*context);
      ADD_FAILURE() << "no analysis requested: " << fen;
    } catch (const search_request_received_exception& request) {
      EXPECT_EQ(request.request.type, SEARCH_KIND::analyze);
      EXPECT_EQ(request.game.GetFEN(), TWO_KINGS_WHITE);
    }
    EXPECT_EQ(out.Text(), "telluser Illegal position\n") << fen;
    EXPECT_TRUE(command->IsDone());
    EXPECT_EQ(context->mode, ANALYZE);
    EXPECT_EQ(context->board.GetFEN(), TWO_KINGS_WHITE);
  }
}

TEST_F(SetupCommandTest, SetboardIsRefusedWhileTheEngineThinksAboutItsMove) {
  context->active_search = NORMAL_SEARCH;
  auto command = MakeSetboard(BLACK_TO_MOVE_FEN);
  try {
    Setboard(*command);
    ADD_FAILURE() << "not refused";
  } catch (const ErrorCommand& e) {
    EXPECT_EQ(e.message(),
              "Error (not legal during a regular search): setboard " + BLACK_TO_MOVE_FEN);
  }
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
}

TEST_F(SetupCommandTest, SetboardDuringAnalysisOrPonderingEndsTheSearchBeforeTheGameChanges) {
  for (const ActiveSearch search : {ANALYZE_SEARCH, PONDER_SEARCH}) {
    UseXBoard();
    context->mode = FORCE;
    context->active_search = search;
    // Prepared on the first run, which ends the search; nothing changes yet.
    auto command = MakeSetboard("no fen");
    try {
      Setboard(*command);
      ADD_FAILURE() << "the search goes on";
    } catch (const search_aborted_exception& e) {
      EXPECT_TRUE(e.abort);
    }
    EXPECT_FALSE(command->IsDone());
    EXPECT_EQ(context->board.GetFEN(), START_FEN);
    // Once the search has ended the game is cleared, without a second notice.
    context->active_search = NO_SEARCH;
    EXPECT_EQ(Setboard(*command), "telluser Illegal position\n");
    EXPECT_TRUE(command->IsDone());
    EXPECT_EQ(context->board.GetFEN(), TWO_KINGS_WHITE);

    // A legal position: the same order.
    context->active_search = search;
    auto legal = MakeSetboard(BLACK_TO_MOVE_FEN);
    EXPECT_THROW(Setboard(*legal), search_aborted_exception);
    EXPECT_EQ(context->board.GetFEN(), TWO_KINGS_WHITE);
    context->active_search = NO_SEARCH;
    Setboard(*legal);
    EXPECT_EQ(context->board.GetFEN(), BLACK_TO_MOVE_FEN);
  }
}

TEST_F(SetupCommandTest, DisplayShowsTheBoardWithDetailsUnderBothProtocolsDuringAnySearch) {
  for (bool xboard : {false, true}) {
    if (xboard) UseXBoard();
    context->board.SetFEN(SICILIAN_FEN);
    context->active_search = PONDER_SEARCH;
    Command_Display command("display");
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    EXPECT_TRUE(command.IsDone());
    const std::string text = out.Text();
    EXPECT_TRUE(Contains(text, "  5 |   |   | P |   |   |   |   |   |\n")) << text;
    EXPECT_TRUE(Contains(text, "  4 |   |   |   |   | *P|   |   |   |\n")) << text;
    EXPECT_TRUE(Contains(text,
                         "castle possibilities: KQkq\n"
                         "side on move: white; en-passant square: c6\n"))
        << text;
    EXPECT_EQ(context->board.GetFEN(), SICILIAN_FEN);
  }
}

// --- Edit mode ---

class EditModeTest : public SetupCommandTest {
 protected:
  // Runs "edit" on the lines (end of input after them); returns standard
  // output.
  std::string Edit(const std::string& lines, Command_Edit& command) {
    input.Write(lines);
    input.Close();
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    return out.Text();
  }
  std::string Edit(const std::string& lines) {
    Command_Edit command("edit");
    const std::string out = Edit(lines, command);
    EXPECT_TRUE(command.IsDone());
    return out;
  }

  InterfacesTest::StdinPipe input;
};

TEST_F(EditModeTest, ConsoleSessionWithEveryWord) {
  context->mode = FORCE;
  const std::string out = Edit(
      "#\nverify\nKe1\nc\nKe8\npd7\nc\nRa1\nQd1\nXd1\ns\nverify\ndisplay\nhelp\nZz\n"
      // Back to the start, then an empty board cannot be confirmed.
      "restore\n#\n.\n"
      // The final position: white Ke1 Ra1, black Ke8 Pd7, black to move.
      "Ke1\nRa1\nc\nke8\nPd7\nC\ns\n.\n");
  EXPECT_EQ(context->board.GetFEN(), "4k3/3p4/8/8/8/8/8/R3K3 b Q - 0 1");
  EXPECT_EQ(context->mode, FORCE);
  for (const char* part : {
           "edit mode> ",
           // "#" then verify.
           "Current position is invalid\n",
           // Before "restore": verified, shown with details, the help.
           "Current position is valid\n",
           "castle possibilities: Q\nside on move: black; en-passant square: none\n",
           "command    description\n",
           "\".\"........Leaves edit mode and confirms the changes that were made\n",
           "verify.....Checks if the current position is legal\n",
           "Error (unknown command): Zz\n",
           "Error (unknown command): C\n",
           "Command ignored (Illegal position)\n",
       })
    EXPECT_TRUE(Contains(out, part)) << part << "\n" << out;
  // The first verify saw an empty board, the second a legal one.
  EXPECT_LT(out.find("Current position is invalid"), out.find("Current position is valid"));
  // Every edit shows the board; the colour switch, verify, help and the
  // refused confirm do not.
  std::size_t diagrams = 0;
  for (std::size_t at = out.find("a   b   c"); at != std::string::npos;
       at = out.find("a   b   c", at + 1))
    ++diagrams;
  // 8 edits, "display", "restore", "#", 5 edits, and the new game.
  EXPECT_EQ(diagrams, 8u + 1 + 1 + 1 + 5 + 1);
}

TEST_F(EditModeTest, RestoreBringsBackThePositionEditModeStartedFrom) {
  context->mode = FORCE;
  context->board.SetFEN(SICILIAN_FEN);
  Edit("#\nKe1\nc\nQd8\ns\nrestore\n.\n");
  // Confirming the restored position starts a new game at it (move 1),
  // with its en-passant square.
  EXPECT_EQ(context->board.GetFEN(),
            "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 1");
}

TEST_F(EditModeTest, CancelQuitAndEndOfInputLeaveTheGameUnchanged) {
  for (const char* ending : {"cancel\n", "quit\n", ""}) {
    context->board.Reset();
    context->board.ParseAndMakeMove("e4");
    const std::string before = context->board.GetFEN();
    InterfacesTest::StdinPipe pipe;
    pipe.Write(std::string("#\nKe1\nc\nKe8\n") + ending);
    pipe.Close();
    Command_Edit command("edit");
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    EXPECT_TRUE(command.IsDone());
    EXPECT_TRUE(Contains(out.Text(), "Edit mode aborted\n")) << ending;
    EXPECT_EQ(context->board.GetFEN(), before) << ending;
    EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  }
}

TEST_F(EditModeTest, XBoardSessionShowsNothingAndAnIllegalConfirmClearsTheGame) {
  UseXBoard();
  context->mode = FORCE;
  // What a front end sends: the pieces of each colour after "#".
  EXPECT_EQ(Edit("#\nKg1\nPf2\nPg2\nPh2\nc\nKg8\nPf7\nPg7\nPh7\n.\n"), "");
  EXPECT_EQ(context->board.GetFEN(), "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1");

  // Two white kings: refused at once under XBoard, the game becomes the two
  // kings with the side to move kept.
  context->board.SetFEN(BLACK_TO_MOVE_FEN);
  InterfacesTest::StdinPipe pipe;
  pipe.Write("#\nKa1\nKh1\n.\nKe1\n");
  Command_Edit command("edit");
  {
    InterfacesTest::StdoutCapture out;
    command.Execute(*context);
    EXPECT_EQ(out.Text(), "telluser Illegal position\n");
  }
  EXPECT_TRUE(command.IsDone());
  EXPECT_EQ(context->board.GetFEN(), TWO_KINGS_BLACK);
  // Edit mode ended at the refused confirm: the next line is left unread.
  EXPECT_EQ(ReadInputLine(), "Ke1");
}

TEST_F(EditModeTest, XBoardSessionWithEveryWordShowsOnlyWhatWasAskedFor) {
  UseXBoard();
  context->mode = FORCE;
  InterfacesTest::LogCapture log;
  const std::string out = Edit(
      "#\nKe1\nc\nke8\nQd8\nXd8\nc\nRh1\ns\nverify\ndisplay\nhelp\nZz\n"
      // "restore" while Black's pieces are being placed: White's again after it.
      "c\nrestore\n#\nKe1\nc\nKe8\nc\nRa1\ns\n.\n");
  EXPECT_EQ(context->board.GetFEN(), "4k3/8/8/8/8/8/8/R3K3 b Q - 0 1");
  for (const char* part : {
           "Current position is valid\n",
           // "display": the position before "restore", Black to move.
           "  1 |   |   |   |   | *K|   |   | *R|\n",
           "castle possibilities: K\nside on move: black; en-passant square: none\n",
           "restore....Undos all changes and restores the original position\n",
           "Error (unknown command): Zz\n",
       })
    EXPECT_TRUE(Contains(out, part)) << part << "\n" << out;
  EXPECT_FALSE(Contains(out, "edit mode> ")) << out;
  // The front end sees the board of "display" only; the edits are logged.
  const auto diagrams = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("a   b   c"); at != std::string::npos;
         at = text.find("a   b   c", at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(diagrams(out), 1u) << out;
  EXPECT_GE(diagrams(log.Text()), 14u);

  // Cancelled: nothing is shown and the game stays.
  InterfacesTest::StdinPipe pipe;
  pipe.Write("#\nKe2\ncancel\n");
  Command_Edit cancelled("edit");
  InterfacesTest::StdoutCapture cancel_out;
  cancelled.Execute(*context);
  EXPECT_TRUE(cancelled.IsDone());
  EXPECT_EQ(cancel_out.Text(), "");
  EXPECT_EQ(context->board.GetFEN(), "4k3/8/8/8/8/8/8/R3K3 b Q - 0 1");
}

TEST_F(EditModeTest, EditDuringPonderingPreparesOnceAndChangesTheGameAfterTheSearch) {
  context->mode = PLAY;
  context->active_search = PONDER_SEARCH;
  Command_Edit command("edit");
  EXPECT_THROW(Edit("#\nKe1\nc\nKe8\nc\nQd1\n.\n", command), search_aborted_exception);
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
  // Run again after the search: no further line is read (input has ended,
  // which would read as "quit").
  context->active_search = NO_SEARCH;
  InterfacesTest::StdoutCapture out;
  command.Execute(*context);
  EXPECT_TRUE(command.IsDone());
  EXPECT_EQ(context->board.GetFEN(), "4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  EXPECT_FALSE(Contains(out.Text(), "edit mode> "));
  // Play mode: the engine takes black and waits.
  EXPECT_TRUE(context->black_player.engine_moves);
  EXPECT_FALSE(context->white_player.engine_moves);
}

// --- Through the main loop, during a running analysis ---

namespace {

// Asks for an analysis of the game.
class RequestAnalysis : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override {
    done = true;
    request_search(context, SEARCH_KIND::analyze, context.board);
  }
};

// The protocol with the word "request" besides the engine's words.
template <typename P>
class RequestProtocol : public P {
 public:
  std::unique_ptr<Command> CreateCommand(const TokenizedLine& line) override {
    if (line.tokens.front() == "request") return std::make_unique<RequestAnalysis>(line.line);
    return P::CreateCommand(line);
  }
};

// The user interface in analysis mode on a pipe as standard input, its main
// loop on a thread of its own; the loop's state is read once it has ended.
class AnalysisLoopTest : public ::testing::Test {
 protected:
  void Start(std::unique_ptr<BasicProtocol> protocol) {
    auto algorithm = std::make_unique<InterfacesTest::ScriptedSearchAlg>();
    search = algorithm.get();
    ui = std::make_unique<UserInterface>(std::move(protocol), std::move(algorithm),
                                         std::vector<std::string>{});
    ui->Context().mode = ANALYZE;
    log = std::make_unique<InterfacesTest::LogCapture>();
    loop = std::thread([this] { ui->Run(); });
    input.Write("request\n");
    ASSERT_TRUE(InterfacesTest::WaitUntil([&] { return search->requests.load() > 0; }));
  }
  void TearDown() override {
    input.Close();
    if (loop.joinable()) loop.join();
    ui.reset();
    log.reset();
  }
  // Ends the loop and waits for it.
  void Finish() {
    input.Write("quit\n");
    loop.join();
  }
  bool Shows(const std::string& text) {
    return InterfacesTest::WaitUntil([&] { return Contains(out.Text(), text); });
  }

  InterfacesTest::StdoutCapture out;
  InterfacesTest::StdinPipe input;
  InterfacesTest::ScriptedSearchAlg* search = nullptr;
  std::unique_ptr<UserInterface> ui;
  std::unique_ptr<InterfacesTest::LogCapture> log;
  std::thread loop;
};

}  // namespace

TEST_F(AnalysisLoopTest, SetboardEndsTheAnalysisAndAnalysesTheNewPosition) {
  Start(std::make_unique<RequestProtocol<ConsoleProtocol>>());
  input.Write("setboard " + BLACK_TO_MOVE_FEN + "\n");
  ASSERT_TRUE(InterfacesTest::WaitUntil([&] { return search->searches.load() == 2; }));
  Finish();
  EXPECT_EQ(ui->Context().board.GetFEN(), BLACK_TO_MOVE_FEN);
  EXPECT_EQ(ui->Context().mode, ANALYZE);
  const std::string text = log->Text();
  const std::size_t second = text.rfind("starting search");
  ASSERT_NE(second, std::string::npos);
  EXPECT_TRUE(Contains(text.substr(second),
                       "FEN: " + BLACK_TO_MOVE_FEN + "\nsearch settings:\ntype=analyze\n"))
      << text;
}

TEST_F(AnalysisLoopTest, IllegalSetboardUnderXBoardClearsTheGameAndStaysInAnalysis) {
  Start(std::make_unique<RequestProtocol<XBoardProtocol_2>>());
  // The first refusal ends the running analysis (monitor thread), the second
  // the wait for a finished game (main thread). The two kings are a finished
  // game, so "." has no search to report; "exit" leaves the analysis.
  input.Write("setboard " + ILLEGAL_FEN + "\n.\nsetboard 8/8/8 w\n.\nexit\nping 1\n");
  ASSERT_TRUE(Shows("pong 1\n"));
  Finish();
  EXPECT_EQ(ui->Context().mode, FORCE);
  EXPECT_EQ(out.Text(),
            "telluser Illegal position\nstat01: 0 0 0 0 0\n"
            "telluser Illegal position\nstat01: 0 0 0 0 0\npong 1\n");
  EXPECT_EQ(search->searches.load(), 1);
  EXPECT_EQ(ui->Context().board.GetFEN(), TWO_KINGS_WHITE);
  const std::string text = log->Text();
  const std::size_t wait = text.find("Entering analyze compatibility mode");
  ASSERT_NE(wait, std::string::npos) << text;
  EXPECT_NE(text.find("Entering analyze compatibility mode", wait + 1), std::string::npos) << text;
}

TEST_F(AnalysisLoopTest, EditDuringTheAnalysisReadsItsLinesAndAnalysesTheEditedPosition) {
  Start(std::make_unique<RequestProtocol<ConsoleProtocol>>());
  input.Write("edit\n#\nKe1\nPe2\nc\nKe8\n.\n");
  ASSERT_TRUE(InterfacesTest::WaitUntil([&] { return search->searches.load() == 2; }));
  input.Write("ping 2\n");
  ASSERT_TRUE(Shows("pong 2\n"));
  Finish();
  EXPECT_EQ(ui->Context().board.GetFEN(), "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  // The edit lines went to edit mode, not to the main loop.
  EXPECT_FALSE(Contains(out.Text(), "Error")) << out.Text();
}
