/*
 * Tests of the console and xboard protocol objects, called directly rather than through a running
 * program. Each operation runs inside Capture, which records what reaches standard output and what
 * reaches the log separately, so every case can state both texts and show where they differ.
 * MakeInfo builds search snapshots for the thinking, statistics and status lines, and Fits matches
 * output whose parts vary from run to run, such as times and build dates. The player name set by
 * SetDefaultPlayerName is process-wide, so the greeting test sets it back to "Incognito" when it
 * is done with it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "board/game_state.h"
#include "foundation/exceptions.h"
#include "interfaces/command.h"
#include "interfaces/commands/play_control_commands.h"
#include "interfaces/game_context.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"
#include "search/root_moves.h"

using namespace ZoraxInterfaces;
using InterfacesTest::LogCapture;
using InterfacesTest::StdoutCapture;
using ZoraxSearch::SearchInfo;

namespace {

// The suffix that marks a log line that was not written to standard output, as the xboard cases
// and the console's "nopost" cases expect.
const std::string NOT_SENT = " (not sent to xboard)";

// A search state of the start position: the depth, the score, a principal
// variation of moves given as text and a node count.
std::shared_ptr<SearchInfo> MakeInfo(int depth, int score, const std::vector<std::string>& line,
                                     std::uint64_t nodes) {
  // The root moves are built from the start position, so a status line reports that position's
  // move count.
  UserBoard game;
  ZoraxSearch::RootMoveList root_moves;
  root_moves.BuildRootMoves(game);
  ZoraxSearch::SearchInfoHandle handle;
  handle.Reset(std::make_shared<InterfacesTest::ScriptedSearchInfo>(ZoraxSearch::SearchRequest{},
                                                                    game, root_moves));
  // Each move's text is parsed on a separate board that plays the earlier moves first, because a
  // move can only be read in the position it is played from; a text that fails to parse fails the
  // test.
  std::vector<Move> variation;
  UserBoard walk;
  for (const std::string& text : line) {
    Move move = INVALID;
    EXPECT_EQ(walk.TryParseMove(text, move), 0) << text;
    variation.push_back(move);
    walk.MakeMove(move);
  }
  handle.SetDepth(depth);
  // The first move of the line is taken as the best move, so the line must hold at least one move.
  handle.SetBestMove(variation.front(), variation, score);
  handle.AddNodes(nodes, depth);
  // The snapshot is what the protocol methods read, and the handle is dropped when this function
  // returns.
  return handle.Snapshot();
}

// Whether the text fits the pattern, in which "*" stands for any run of
// characters and "#" for one or more digits.
bool Fits(const std::string& text, const std::string& pattern, std::size_t t = 0,
          std::size_t p = 0) {
  // Both indexes have reached their ends only when the pattern is used up exactly as the text runs
  // out.
  if (p == pattern.size()) return t == text.size();
  // A star tries every split, the empty one included. For example, "a*c" against "abbc" tries the
  // rest "c" from offsets 1, 2 and 3 and succeeds at 3.
  if (pattern[p] == '*') {
    for (std::size_t end = t; end <= text.size(); ++end)
      if (Fits(text, pattern, end, p + 1)) return true;
    return false;
  }
  if (pattern[p] == '#') {
    // The index is advanced before the first recursive call, so "#" needs at least one digit: "t#"
    // does not fit "t", while "t#s" fits "t12s" once the two digits are used.
    std::size_t end = t;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
      ++end;
      if (Fits(text, pattern, end, p + 1)) return true;
    }
    return false;
  }
  // A plain character must match the text at the same position; running past the end of the text
  // counts as a mismatch.
  return t < text.size() && text[t] == pattern[p] && Fits(text, pattern, t + 1, p + 1);
}

// What an operation writes to standard output and to the log.
struct Written {
  std::string out;
  std::string log;
};

template <typename Operation>
Written Capture(Operation operation) {
  // The log capture is made first and read last, so it covers the whole operation; the stdout
  // capture's scope closes before the log is read.
  LogCapture log;
  Written written;
  {
    StdoutCapture out;
    operation();
    written.out = out.Text();
  }
  written.log = log.Text();
  return written;
}

}  // namespace

TEST(ConsoleProtocol, SentencesReachConsoleAndLog) {
  ConsoleProtocol console;
  const struct {
    std::function<void()> operation;
    std::string text;
  } cases[] = {
      {[&] { console.Acknowledge(); }, "OK.\n"},
      {[&] { console.PrintHint("Nf3"); }, "Zorax suggests Nf3\n"},
      {[&] { console.PrintHint(""); },
       "Hint request could not be responded, because no legal move was found\n"},
      {[&] { console.PrintEngineMove("e4"); }, "Zorax played: e4\n"},
      {[&] { console.PrintGameResult(grBlackWins, rrMate, PLAY); },
       "game over: 0-1 (Black mates)\n"},
      {[&] { console.PrintGameResult(grDraw, rrStalemate, FORCE); },
       "game over: 1/2-1/2 (Stalemate)\n"},
      {[&] { console.PrintPredictedMoveMade("e5"); }, "Predicted move made (e5)\n"},
      {[&] { console.PrintCommandIgnored("game over"); }, "Command ignored (game over)\n"},
      {[&] { console.PrintSearchStatus(nullptr); }, "Command ignored (no search running)\n"},
      {[&] { console.PrintEditModeAborted(); }, "Edit mode aborted\n"},
      {[&] { console.OnSearchInstability(); }, "#warning: Search instability found!\n"},
      {[&] { console.PrintCores(0); }, "Search will use all available cores\n"},
      {[&] { console.PrintCores(4); }, "Search will use up to 4 cores\n"},
      {[&] { console.AcceptDraw(); }, "Zorax accepts draw offer\n"},
      {[&] { console.Resign(); }, "Congratulations! Zorax resigns.\n"},
      {[&] { console.OfferDraw(); }, "Zorax offers draw. (Note: type \"draw\" to accept)\n"},
      {[&] { console.RejectDraw(false); }, "Zorax rejects the draw offer and wants to play on.\n"},
      {[&] { console.RejectDraw(true); }, ""},
      {[&] { console.PrintDrawOfferPending(false); },
       "Zorax is thinking about the draw offer and will decide after the next move.\n"},
      {[&] { console.TellUser("two\nlines"); }, "two\nlines\n"},
      {[&] { console.PrintEditPrompt(UserBoard()); }, "edit mode> "},
      {[&] { console.PrintLine("Error (x): y"); }, "Error (x): y\n"},
  };
  // Every console sentence is expected on standard output and in the log with identical text,
  // including the empty text of RejectDraw(true).
  for (const auto& c : cases) {
    const Written written = Capture(c.operation);
    EXPECT_EQ(written.out, c.text);
    EXPECT_EQ(written.log, c.text);
  }
}

TEST(ConsoleProtocol, PromptNamesTheSideToMoveAndTheMoveNumber) {
  ConsoleProtocol console;
  UserBoard game;
  Written written = Capture([&] { console.PrintPrompt(game); });
  // Only standard output gets the leading " \r"; the log holds the bare prompt.
  EXPECT_EQ(written.out, " \rWhite 1> ");
  EXPECT_EQ(written.log, "White 1> ");
  // The open-prompt flag is what lets a later line end the prompt first, as the program tests see
  // with " \rWhite 1> \n".
  EXPECT_TRUE(console.prompt_line_open);
  game.ParseAndMakeMove("e4");
  EXPECT_EQ(Capture([&] { console.PrintPrompt(game); }).log, "Black 1> ");
  game.ParseAndMakeMove("e5");
  EXPECT_EQ(Capture([&] { console.PrintPrompt(game); }).log, "White 2> ");
  // The move number counts from a set-up position's own number.
  const UserBoard set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 40");
  EXPECT_EQ(Capture([&] { console.PrintPrompt(set_up); }).log, "Black 40> ");
}

TEST(ConsoleProtocol, ScoreTextShowsMovesToMate) {
  const struct {
    int score;
    const char* text;
  } cases[] = {{0, "0"},        {-35, "-35"},     {31767, "31767"}, {-31767, "-31767"},
               {31768, "#500"}, {32765, "#1"},    {32766, "#1"},    {32767, "#1"},
               {-32764, "-#2"}, {-31768, "-#500"}};
  // The cases check both sides of the mate band: 31767 and -31767 still print as plain numbers,
  // 31768 is the first to print as a mate count (#500), and each of 32765, 32766 and 32767 prints
  // as #1.
  for (const auto& c : cases) EXPECT_EQ(ScoreText(c.score), c.text) << c.score;
}

TEST(ConsoleProtocol, ThinkingOverwritesTheDepthLineAndFollowsPost) {
  ConsoleProtocol console;
  const auto info = MakeInfo(3, 25, {"e4", "e5"}, 100000);
  Written written = Capture([&] {
    console.OnNewDepth(3);
    console.OnIterationFinished(*info);
  });
  // The depth line ends in a carriage return, not a newline, so the finished iteration overwrites
  // it on the same console line; the log keeps both lines, with the depth line marked.
  EXPECT_EQ(written.out, "Depth: 3.\rDepth: 3. e4 e5 (25)\n");
  EXPECT_EQ(written.log, "Depth: 3." + NOT_SENT + "\nDepth: 3. e4 e5 (25)\n");

  const auto busy = MakeInfo(4, -32764, {"d4"}, 100001);
  written = Capture([&] { console.OnIterationFinished(*busy); });
  // With 100001 nodes a "knodes" line follows the variation, while the 100000-node snapshot above
  // prints none; the mate score of -32764 shows as "-#2".
  EXPECT_EQ(written.out, "\rDepth: 4. d4 (-#2)\n100 knodes searched\n");

  // "nopost": everything to the log, marked.
  console.SetPost(false);
  written = Capture([&] {
    console.OnNewDepth(3);
    console.OnIterationFinished(*info);
  });
  EXPECT_EQ(written.out, "");
  // With post off, nothing reaches standard output and the finished line is marked on a line of
  // its own after it.
  EXPECT_EQ(written.log, "Depth: 3." + NOT_SENT + "\nDepth: 3. e4 e5 (25)\n" + NOT_SENT + "\n");
}

TEST(ConsoleProtocol, NewBestMoveIsShownOnlyWithPost) {
  ConsoleProtocol console;
  Written written = Capture([&] { console.OnNewBestMove("Nf3"); });
  // On the console the candidate is appended to the line without a newline, and the log gets its
  // own sentence, marked, whether or not post is on.
  EXPECT_EQ(written.out, "!? Nf3 ");
  EXPECT_EQ(written.log, "New move found: Nf3\n" + NOT_SENT + "\n");
  console.SetPost(false);
  written = Capture([&] { console.OnNewBestMove("Nf3"); });
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.log, "New move found: Nf3\n" + NOT_SENT + "\n");
}

TEST(ConsoleProtocol, GreetingIsOneOfSixAndNamesAnOpponentWithAName) {
  ConsoleProtocol console;
  const std::set<std::string> greetings = {"Hallo!",
                                           "Guten Tag!",
                                           "Welcome!",
                                           "Zorax welcomes you!",
                                           "Zorax ist bereit!",
                                           "Ave und beim Jupiter!"};
  std::set<std::string> seen;
  // Two hundred draws are expected to produce every one of the six greetings at least once; any
  // text outside the set fails at once.
  for (int i = 0; i < 200; ++i) {
    const std::string greeting = console.Greeting();
    EXPECT_EQ(greetings.count(greeting), 1u) << greeting;
    seen.insert(greeting);
  }
  EXPECT_EQ(seen, greetings);
  SetDefaultPlayerName("Kasparov");
  const std::string named = console.Greeting();
  // With a name set, the greeting's "!" becomes a comma followed by the name and a closing "!".
  EXPECT_EQ(greetings.count(named.substr(0, named.find(',')) + "!"), 1u) << named;
  EXPECT_TRUE(Fits(named, "*, Kasparov!")) << named;
  SetDefaultPlayerName("Incognito");
  const Written written = Capture([&] { console.OnInstall(); });
  // OnInstall prints a greeting followed by a newline, and under the name "Incognito" it is one of
  // the six plain greetings.
  EXPECT_EQ(greetings.count(written.out.substr(0, written.out.size() - 1)), 1u) << written.out;
}

TEST(XBoardProtocol, FrontEndTextsAndLogOnlyTexts) {
  XBoardProtocol_2 xboard;
  const struct {
    std::function<void()> operation;
    std::string out;
    std::string log;
  } cases[] = {
      {[&] { xboard.Acknowledge(); }, "", ""},
      {[&] { xboard.PrintPrompt(UserBoard()); }, "", ""},
      {[&] { xboard.PrintHint("Nf3"); }, "Hint: Nf3\n", "Hint: Nf3\n"},
      {[&] { xboard.PrintHint(""); }, "", ""},
      {[&] { xboard.PrintEngineMove("e4"); }, "move e4\n", "move e4\n"},
      {[&] { xboard.PrintGameResult(grWhiteWins, rrMate, PLAY); }, "1-0 {White mates}\n",
       "1-0 {White mates}\n"},
      {[&] { xboard.PrintGameResult(grWhiteWins, rrMate, 2); }, "1-0 {White mates}\n",
       "1-0 {White mates}\n"},
      {[&] { xboard.PrintGameResult(grWhiteWins, rrMate, FORCE); }, "", ""},
      {[&] { xboard.PrintGameResult(grDraw, rrMutualAgreement, ANALYZE); }, "", ""},
      {[&] { xboard.PrintPredictedMoveMade("e5"); }, "",
       "Predicted move made (e5)" + NOT_SENT + "\n"},
      {[&] { xboard.PrintCommandIgnored("no search running"); }, "",
       "Command ignored (no search running)" + NOT_SENT + "\n"},
      {[&] { xboard.PrintSearchStatus(nullptr); }, "stat01: 0 0 0 0 0\n", "stat01: 0 0 0 0 0\n"},
      {[&] { xboard.OnNewBestMove("e4"); }, "",
       "New pv-move candidate found: e4" + NOT_SENT + "\n"},
      {[&] { xboard.OnSearchInstability(); }, "", "Search instability found!" + NOT_SENT + "\n"},
      {[&] { xboard.PrintCores(0); }, "", "Search will use all available cores" + NOT_SENT + "\n"},
      {[&] { xboard.PrintCores(2); }, "", "Search will use up to 2 cores" + NOT_SENT + "\n"},
      {[&] { xboard.AcceptDraw(); }, "offer draw\n", "offer draw\n"},
      {[&] { xboard.OfferDraw(); }, "offer draw\n", "offer draw\n"},
      {[&] { xboard.Resign(); }, "resign\n", "resign\n"},
      {[&] { xboard.TellUser("Warning\nsecond line"); }, "telluser Warning\tsecond line\n",
       "telluser Warning\tsecond line\n"},
      {[&] { xboard.RejectDraw(false); },
       "telluser Zorax rejects the draw offer and wants to play on.\n",
       "telluser Zorax rejects the draw offer and wants to play on.\n"},
      {[&] { xboard.PrintDrawOfferPending(true); }, "", ""},
      {[&] { xboard.PrintEditModeAborted(); }, "", ""},
      {[&] { xboard.PrintEditPrompt(UserBoard()); }, "", ""},
      {[&] { xboard.PrintDepthStart(5); }, "", ""},
  };
  // In xboard mode most notices reach only the log, with the marker; the cases show that
  // acknowledgements, prompts, empty hints and game results in force or analyze mode print nothing
  // at all.
  for (const auto& c : cases) {
    const Written written = Capture(c.operation);
    EXPECT_EQ(written.out, c.out);
    EXPECT_EQ(written.log, c.log);
  }
  // The board goes to the log alone.
  const Written board = Capture([&] { xboard.DisplayBoard(UserBoard()); });
  EXPECT_EQ(board.out, "");
  // The board display does not appear on standard output, but the log contains it.
  EXPECT_NE(board.log.find("side on move"), std::string::npos) << board.log;
}

TEST(XBoardProtocol, ThinkingLineWithMateScoresReachesTheFrontEndOnlyWithPost) {
  const struct {
    int score;
    int sent;
  } cases[] = {{31767, 31767},  {31768, 100500}, {-31768, -100500},
               {32767, 100001}, {32766, 100001}, {-32765, -100001},
               {0, 0},          {-150, -150}};
  // Scores in the mate band are mapped onto the front end's own scale: the cases map 31768 to
  // 100500 and 32765 to 32767 to 100001, keep the same numbers with the sign flipped for the
  // losing side, and pass every other score through unchanged.
  for (const auto& c : cases) EXPECT_EQ(XBoardScore(c.score), c.sent) << c.score;

  // This protocol object starts with post off, so the first line reaches only the log.
  XBoardProtocol_1 xboard;
  const auto info = MakeInfo(6, 32765, {"e4", "e5", "Qh5"}, 4321);
  Written written = Capture([&] { xboard.OnIterationFinished(*info); });
  EXPECT_EQ(written.out, "");
  // The line holds the depth, the mapped score, a time left open by "#", the node count and the
  // variation.
  EXPECT_TRUE(Fits(written.log, "6 100001 # 4321 e4 e5 Qh5\n (not sent to xboard)\n"))
      << written.log;
  xboard.SetPost(true);
  written = Capture([&] { xboard.OnIterationFinished(*info); });
  EXPECT_TRUE(Fits(written.out, "6 100001 # 4321 e4 e5 Qh5\n")) << written.out;
  // With post on, the same line reaches the log unmarked, identical to standard output.
  EXPECT_EQ(written.log, written.out);
}

TEST(BasicProtocol, EngineNamesFromIdAndPersonality) {
  XBoardProtocol_1 protocol;
  const struct {
    int personality;
    const char* id;
    const char* name;
    const char* quoted;
  } cases[] = {
      {0, "", "Zorax", "\"Zorax\""},
      {0, "##", "Zorax", "\"Zorax ##\""},
      {0, "##Deep Test", "Deep Test", "\"Deep Test\""},
      {0, "beta 7", "Zorax", "\"Zorax beta 7\""},
      {1000, "", "Zorax", "\"Zib Zorax\""},
      {-1000, "##Other", "Other", "\"Other\""},
  };
  // The fields are set directly before each case. An id that starts with "##" replaces the name
  // outright, even with a nonzero personality, while any other id is appended to the quoted name
  // only; personality 1000 with no id gives "Zib Zorax".
  for (const auto& c : cases) {
    protocol.personality = static_cast<std::int16_t>(c.personality);
    protocol.engine_id = c.id;
    EXPECT_EQ(protocol.GetEngineName(), c.name);
    EXPECT_EQ(protocol.GetQuotedEngineName(), c.quoted);
  }
}

TEST(BasicProtocol, PersonalityVersionAndStatistics) {
  ConsoleProtocol console;
  Written written = Capture([&] { console.PrintPersonality(); });
  EXPECT_EQ(written.out, "Personality: Zorax (0)\n");

  written = Capture([&] { console.PrintVersion(); });
  EXPECT_EQ(written.log, "");
  // The build date and time vary from build to build, so they are matched with "*" and "#".
  EXPECT_TRUE(Fits(written.out,
                   "Zorax v3.0.0 (* #, #:#:#)\nbuild: Zorax\ninline assembler:       disabled\n"
                   "SSE support:            SSE2\ntablebase support:      enabled\n"
                   "architecture:           AMD Athlon 64 compatible\n"
                   "platform:               Unix\n\nWritten by the Zorax developers.\n"))
      << written.out;

  const auto info = MakeInfo(2, 0, {"e4"}, 25000);
  const std::string statistics = "time: * (25 knodes, * knps)\n";
  // The console prints the statistics line both on standard output and in the log; the xboard
  // object below writes it only to the log.
  written = Capture([&] { console.PrintSearchStatistics(*info); });
  EXPECT_TRUE(Fits(written.out, statistics)) << written.out;
  EXPECT_EQ(written.log, written.out);
  XBoardProtocol_1 xboard;
  written = Capture([&] { xboard.PrintSearchStatistics(*info); });
  EXPECT_EQ(written.out, "");
  EXPECT_TRUE(Fits(written.log, statistics)) << written.log;

  // The status line of a search: time, nodes, depth, moves left - 1, root
  // moves, the move searched.
  written = Capture([&] { xboard.PrintSearchStatus(info.get()); });
  // From the snapshot: 25000 nodes, depth 2, 19 and 20 taken from the start position's 20 root
  // moves, and the searched move e4; only the time varies.
  EXPECT_TRUE(Fits(written.out, "stat01: # 25000 2 19 20 e4\n")) << written.out;
}

TEST(BasicProtocol, StatusOfASearchWithoutRootMoves) {
  XBoardProtocol_1 xboard;
  const ZoraxSearch::GameOverSearchInfo info(ZoraxSearch::SearchRequest{},
                                             UserBoard("7k/5QQ1/8/8/8/8/8/K7 b - - 0 1"));
  const Written written = Capture([&] { xboard.PrintSearchStatus(&info); });
  // A game-over search reports 0 nodes, depth 1, -2, 0 root moves and an empty move name, but
  // still keeps the line's layout.
  EXPECT_TRUE(Fits(written.out, "stat01: # 0 1 -2 0 \n")) << written.out;
}

TEST(ReadCommand, EmptyLinesAreAcknowledgedAndDoNothing) {
  ConsoleProtocol console;
  XBoardProtocol_1 xboard;
  // An empty line, one of blanks and tabs only, and a lone carriage return all count as blank.
  for (const char* line : {"", "   \t  ", "\r"}) {
    std::unique_ptr<Command> command;
    Written written = Capture([&] { command = console.ReadCommand(line); });
    EXPECT_EQ(written.out, "OK.\n");
    ASSERT_NE(dynamic_cast<Command_DoNothing*>(command.get()), nullptr);
    // The command keeps the raw line as its name and does not count as done.
    EXPECT_EQ(command->Name(), line);
    EXPECT_FALSE(command->IsDone());
    // The xboard object returns the same do-nothing command, but prints no "OK.".
    written = Capture([&] { command = xboard.ReadCommand(line); });
    EXPECT_EQ(written.out, "");
    EXPECT_NE(dynamic_cast<Command_DoNothing*>(command.get()), nullptr);
  }
}

TEST(ReadCommand, UnterminatedQuoteIsTheTokenizeErrorWithTheWholeLine) {
  ConsoleProtocol console;
  for (const char* line : {"name \"Deep", "tc '40 5", "setboard \"8/8 '"}) {
    try {
      console.ReadCommand(line);
      ADD_FAILURE() << line;
    } catch (const ErrorCommand& e) {
      // The reply quotes the whole raw line, double and single quotes alike, rather than the
      // tokens read before the failure.
      EXPECT_EQ(e.message(), std::string("Error (could not tokenize the input string): ") + line);
    }
  }
}
