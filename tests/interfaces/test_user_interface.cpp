#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/exceptions.h"
#include "foundation/string_conversions.h"
#include "help_golden.h"
#include "interfaces/control_flow.h"
#include "interfaces/help_screens/help_terminal.h"
#include "interfaces/search_requests.h"
#include "interfaces/tokenized_line.h"
#include "interfaces/user_interface.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;
using InterfacesTest::WaitUntil;
using ZoraxSearch::SEARCH_KIND;

namespace {

// What the test commands did, in order, from whichever thread ran them.
class Recorder {
 public:
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }

 private:
  std::mutex mutex;
  std::vector<std::string> events;
};

Recorder* recorder = nullptr;

const char* const MATED_FEN = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

std::string SearchState(const GameContext& context) {
  return context.active_search == NO_SEARCH ? "idle" : "searching";
}

// "request": asks for an analysis of the game, done first. "mated": the same
// for a mated position. "abort": ends a running search (result dropped) and
// finishes on its next run. "stop": ends a running search (result used),
// done first. "fail": an error reply. "split": its arguments fail to split.
// "again": asks for an analysis without being done, ends that search when
// it runs during it, and finishes on its next run outside a search.
class TestCommand : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override {
    const std::string word = TokenizeLine(name).tokens.front();
    recorder->Add(word + ":" + SearchState(context));
    if (word == "again" && !requested) {
      requested = true;
      request_search(context, SEARCH_KIND::analyze, context.board);
    }
    if (word == "again") abort_if_searching(context, true);
    if (word == "request") {
      done = true;
      request_search(context, SEARCH_KIND::analyze, context.board);
    }
    if (word == "mated") {
      done = true;
      request_search(context, SEARCH_KIND::analyze, UserBoard(MATED_FEN));
    }
    if (word == "abort") abort_if_searching(context, true);
    if (word == "stop") {
      done = true;
      abort_if_searching(context, false);
    }
    if (word == "fail") throw ErrorCommand(true, "test failure", name);
    if (word == "split") throw ZoraxUtils::unterminated_embedded_string_exception();
    done = true;
  }

 private:
  bool requested = false;
};

class TestProtocol : public ConsoleProtocol {
 public:
  std::unique_ptr<Command> CreateCommand(const TokenizedLine& line) override {
    static const std::set<std::string> words = {"request", "mated", "abort", "stop",
                                                "fail",    "split", "again"};
    if (words.count(line.tokens.front()) != 0) return std::make_unique<TestCommand>(line.line);
    return ConsoleProtocol::CreateCommand(line);
  }
};

// The user interface on a pipe as standard input, its main loop on a
// thread of its own, standard output and the log captured.
class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = &events;
    auto algorithm = std::make_unique<InterfacesTest::ScriptedSearchAlg>();
    search = algorithm.get();
    ui = std::make_unique<UserInterface>(std::make_unique<TestProtocol>(), std::move(algorithm),
                                         std::vector<std::string>{});
    log = std::make_unique<InterfacesTest::LogCapture>();
    loop = std::thread([this] {
      ui->Run();
      finished = true;
    });
  }
  void TearDown() override {
    input.Close();
    loop.join();
    ui.reset();
    log.reset();
    recorder = nullptr;
  }

  // Waits for the text on standard output.
  bool Shows(const std::string& text) {
    return WaitUntil([&] { return out.Text().find(text) != std::string::npos; });
  }
  bool SearchRunning() {
    return WaitUntil([&] { return search->requests.load() > 0; });
  }

  Recorder events;
  InterfacesTest::StdoutCapture out;
  InterfacesTest::StdinPipe input;
  InterfacesTest::ScriptedSearchAlg* search = nullptr;
  std::unique_ptr<UserInterface> ui;
  std::unique_ptr<InterfacesTest::LogCapture> log;
  std::atomic<bool> finished{false};
  std::thread loop;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(MainLoopTest, AbortedCommandRunsAgainAfterTheSearchAndLaterLinesKeepTheirOrder) {
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Write("ping 1\nping 2\nabort\nping 3\n");
  ASSERT_TRUE(Shows("pong 3"));
  const std::string text = out.Text();
  EXPECT_LT(text.find("pong 1"), text.find("pong 2"));
  EXPECT_LT(text.find("pong 2"), text.find("pong 3"));
  // The abort ran during the search, then again once the search had ended;
  // the request (done before it threw) never again.
  EXPECT_EQ(events.Events(), (Events{"request:idle", "abort:searching", "abort:idle"}));
  EXPECT_EQ(search->searches.load(), 1);
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(ui->Context().active_search, NO_SEARCH);
  // The search worked on a copy: the game is unchanged.
  EXPECT_EQ(ui->Context().board.GetFEN(), UserBoard().GetFEN());
  EXPECT_NE(log->Text().find("Zorax received input: ping 3\n"), std::string::npos);
}

TEST_F(MainLoopTest, StopWithDoneEndsTheSearchAndDoesNotRunAgain) {
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Write("stop\nping 9\n");
  ASSERT_TRUE(Shows("pong 9"));
  EXPECT_EQ(events.Events(), (Events{"request:idle", "stop:searching"}));
  // The next request starts a second search.
  input.Write("request\n");
  ASSERT_TRUE(WaitUntil([&] { return search->searches.load() == 2; }));
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
}

TEST_F(MainLoopTest, RequestWithoutDoneRunsAgainAfterTheSearch) {
  input.Write("again\n");
  input.Write("ping 4\n");
  ASSERT_TRUE(Shows("pong 4"));
  // Still at the head of the queue during the search, which it ends; then
  // once more outside it, where it finishes before the next line runs.
  EXPECT_EQ(events.Events(), (Events{"again:idle", "again:searching", "again:idle"}));
  EXPECT_EQ(search->searches.load(), 1);
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(ui->Context().board.GetFEN(), UserBoard().GetFEN());
}

TEST_F(MainLoopTest, QuitDuringASearchEndsTheSearchAndTheLoop) {
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Write("quit\nping 5\nrequest\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(ui->Context().active_search, NO_SEARCH);
  // The lines after "quit" are never run, and the game is as it was.
  EXPECT_EQ(out.Text().find("pong 5"), std::string::npos);
  EXPECT_EQ(events.Events(), (Events{"request:idle"}));
  EXPECT_EQ(search->searches.load(), 1);
  EXPECT_EQ(ui->Context().board.GetFEN(), UserBoard().GetFEN());
  // The unread lines must not reach the next test's loop.
  input.Close();
  ResetInput();
}

TEST_F(MainLoopTest, EndOfInputDuringASearchReadsAsQuit) {
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Close();
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(ui->Context().active_search, NO_SEARCH);
}

TEST_F(MainLoopTest, ErrorRepliesDropTheLineOrCommandAndTheLoopGoesOn) {
  input.Write("fail now\nsplit '\"'\nnew 1\nname \"open\ntc '0 5 \"0'\nping 1\n");
  ASSERT_TRUE(Shows("pong 1"));
  const std::string text = out.Text();
  for (const char* reply : {"Error (test failure): fail now\n",
                            "Error (could not tokenize the input string): split '\"'\n",
                            "Error (too many parameters): new 1\n",
                            "Error (could not tokenize the input string): name \"open\n",
                            // The quote inside the quoted time control.
                            "Error (could not tokenize the input string): tc '0 5 \"0'\n"})
    EXPECT_NE(text.find(reply), std::string::npos) << reply << "\n" << text;
  EXPECT_EQ(events.Events(), (Events{"fail:idle", "split:idle"}));
  input.Close();
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
}

TEST_F(MainLoopTest, EmptyLineIsAcknowledgedAfterThePrompt) {
  input.Write("\n");
  ASSERT_TRUE(Shows("OK.\n"));
  EXPECT_EQ(out.Text().substr(0, 15), " \rWhite 1> OK.\n");
  input.Close();
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
}

// A person at a terminal types "help" while the engine analyses: the
// screen is written whole at once (a pause would stop the monitor's polling
// and the search's time checks), and the search goes on.
TEST_F(MainLoopTest, HelpDuringASearchIsWrittenWholeAndTheSearchGoesOn) {
  class PersonAtATerminal : public ZoraxHelpScreen::HelpTerminal {
   public:
    PersonAtATerminal() { ZoraxHelpScreen::SetHelpTerminal(this); }
    ~PersonAtATerminal() override { ZoraxHelpScreen::SetHelpTerminal(nullptr); }
    ZoraxHelpScreen::TerminalSize Size() override { return {24, 79}; }
    bool IsInteractive() override { return true; }
    void WaitForEnter() override { waits.fetch_add(1); }
    std::atomic<int> waits{0};
  } terminal;
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Write("help\nping 4\n");
  ASSERT_TRUE(Shows("pong 4"));
  const std::string screen =
      InterfacesTest::WithoutPauses(InterfacesTest::HelpGolden("full", 24, 79));
  // Whole, and before the later command's answer; the search's own lines
  // may come between the two.
  const std::size_t help = out.Text().find(screen);
  EXPECT_NE(help, std::string::npos) << out.Text();
  EXPECT_GT(out.Text().find("pong 4\n"), help) << out.Text();
  EXPECT_EQ(terminal.waits.load(), 0);
  // The search was neither ended nor started again by the help.
  input.Write("stop\n");
  ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 2; }));
  EXPECT_EQ(events.Events(), (Events{"request:idle", "stop:searching"}));
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(search->searches.load(), 1);
}

TEST_F(MainLoopTest, AnalysisOfAFinishedGameWaitsForInputWithoutSearching) {
  input.Write("mated\n");
  ASSERT_TRUE(WaitUntil([&] {
    return log->Text().find("Entering analyze compatibility mode (not sent to xboard)\n") !=
           std::string::npos;
  }));
  input.Write("ping 5\nabort\n");
  ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 3; }));
  EXPECT_EQ(events.Events(), (Events{"mated:idle", "abort:searching", "abort:idle"}));
  EXPECT_NE(out.Text().find("pong 5"), std::string::npos);
  EXPECT_EQ(search->searches.load(), 0);
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_EQ(ui->Context().active_search, NO_SEARCH);
}

TEST_F(MainLoopTest, SearchRequestIsLoggedBeforeTheSearch) {
  input.Write("request\n");
  ASSERT_TRUE(SearchRunning());
  input.Write("quit\n");
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  const std::string text = log->Text();
  const std::size_t start = text.find("starting search (not sent to xboard)\n");
  ASSERT_NE(start, std::string::npos) << text;
  const std::string block = text.substr(start);
  EXPECT_NE(block.find("side on move"), std::string::npos);
  EXPECT_NE(block.find("FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                       "search settings:\ntype=analyze\nmax_depth=0\nmax_time_limit=0\n"
                       "variable_time_limit=0\n(not sent to xboard)\n"),
            std::string::npos)
      << block;
  // Nothing of it on standard output.
  EXPECT_EQ(out.Text().find("starting search"), std::string::npos);
}

TEST(UserInterface, SearchOfAFinishedGameIsReportedAbortedAtOnce) {
  InterfacesTest::StdoutCapture out;
  auto algorithm = std::make_unique<InterfacesTest::ScriptedSearchAlg>();
  InterfacesTest::ScriptedSearchAlg* search = algorithm.get();
  UserInterface ui(std::make_unique<ConsoleProtocol>(), std::move(algorithm), {});
  InterfacesTest::LogCapture log;
  ZoraxSearch::SearchRequest request;
  request.type = SEARCH_KIND::normal;
  ui.StartSearch(request, UserBoard(MATED_FEN));
  EXPECT_EQ(ui.Context().active_search, NO_SEARCH);
  EXPECT_EQ(search->searches.load(), 0);
  EXPECT_NE(log.Text().find("type=normal\n"), std::string::npos);
}
