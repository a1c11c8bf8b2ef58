// The help screens: word wrapping, the tables, the layout in screenfuls, the
// expected screens at two terminal sizes, pausing only for a person at a
// terminal and outside a search, and the output lock during a pause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "help_golden.h"
#include "interfaces/command_factory.h"
#include "interfaces/commands/help_commands.h"
#include "interfaces/game_context.h"
#include "interfaces/help_screens/help_tables.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"

using namespace ZoraxHelpScreen;
using InterfacesTest::HELP_PROMPT;
using InterfacesTest::LogCapture;
using InterfacesTest::StdoutCapture;
using ZoraxInterfaces::BasicProtocol;
using ZoraxInterfaces::ConsoleProtocol;
using ZoraxInterfaces::XBoardProtocol_2;

namespace {

// A terminal of a chosen size whose pauses are answered at once.
class FakeTerminal : public HelpTerminal {
 public:
  // The constructor installs this object as the help terminal and the destructor removes it. Each
  // instance must therefore stay alive while the help is printed, and only one can be installed at
  // a time.
  FakeTerminal(int rows, int columns, bool interactive)
      : size{rows, columns}, interactive(interactive) {
    SetHelpTerminal(this);
  }
  ~FakeTerminal() override { SetHelpTerminal(nullptr); }

  TerminalSize Size() override { return size; }
  bool IsInteractive() override { return interactive; }
  // Instead of reading input, a pause is counted and the optional hook runs, so the screen
  // continues at once.
  void WaitForEnter() override {
    ++waits;
    if (on_wait) on_wait();
  }

  TerminalSize size;
  bool interactive;
  int waits = 0;
  std::function<void()> on_wait;
};

using InterfacesTest::Words;

// The text is split at each newline, keeping the piece after the last one. For example, "a\n"
// gives {"a", ""}, so the count is the number of newlines plus one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> Commands(const AbstractHelpScreenFormatter& screen) {
  std::vector<std::string> commands;
  for (const HelpEntry& entry : screen.Entries()) commands.push_back(entry.command);
  return commands;
}

}  // namespace

TEST(HelpWrapText, WrapsJoinsAndIndentsAsTheLayoutNeeds) {
  const std::string x10(10, 'x');
  struct Case {
    std::string text;
    int indent;
    int columns;
    std::string wrapped;
    int lines;
  };
  // In the long-word case, indent 5 plus "abcdef" would not fit the 10-column line. The text
  // therefore begins with a line break, and every line is indented by indent + 1 = 6 blanks.
  const Case cases[] = {
      {"", 10, 79, "", 1},
      {"   ", 10, 79, "", 1},
      {"a b", 0, 10, "a b", 1},
      // Runs of blanks, leading and trailing blanks collapse; tabs are no blanks.
      {"  a  \tb   c  ", 2, 40, "a \tb c", 1},
      // limit = columns - 1: "cc" would make 5 + 0 + 2 = 7, not below 6.
      {"aa bb cc", 0, 7, "aa bb\n cc", 2},
      // At 80 columns with a 16-wide command column a word is placed while
      // line length + 16 + word length stays below 79.
      {x10 + " " + std::string(52, 'y'), 16, 80, x10 + " " + std::string(52, 'y'), 1},
      {x10 + " " + std::string(53, 'y'), 16, 80,
       x10 + "\n" + std::string(17, ' ') + std::string(53, 'y'), 2},
      // A line break starts a new line; blanks after it are skipped.
      {"a\n  b", 2, 40, "a\n   b", 2},
      {"a\n\nb", 0, 40, "a\n \n b", 3},
      {"\nb", 1, 40, "\n  b", 2},
      // A word longer than an empty line is never split and still starts a line.
      {"abcdef gh", 5, 10, "\n      abcdef\n      gh", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" indent " + std::to_string(c.indent) + " columns " +
                 std::to_string(c.columns));
    // WrapText returns the wrapped text together with the number of lines it spans.
    const WrappedText wrapped = WrapText(c.text, c.indent, c.columns);
    EXPECT_EQ(wrapped.text, c.wrapped);
    EXPECT_EQ(wrapped.lines, c.lines);
  }
}

TEST(HelpWrapText, EveryDescriptionKeepsItsWordsAndFitsTheWidth) {
  for (const AbstractHelpScreenFormatter* screen :
       {&GetHelpScreen(), &GetStartupHelpScreen(), &GetEditModeHelpScreen()}) {
    // The command column is at least 10 wide, even for the edit table's 7-wide commands.
    const int width = std::max(screen->CommandWidth(), 10);
    for (int columns : {40, 60, 79, 80, 132}) {
      for (const HelpEntry& entry : screen->Entries()) {
        SCOPED_TRACE(entry.command + " at " + std::to_string(columns) + " columns");
        const WrappedText wrapped = WrapText(entry.description, width, columns);
        EXPECT_EQ(Words(wrapped.text), Words(entry.description));
        const std::vector<std::string> lines = Lines(wrapped.text);
        EXPECT_EQ(static_cast<int>(lines.size()), wrapped.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string& line = lines[i];
          // The console line: command field, the ".", then this text.
          const std::size_t shown = i == 0 ? width + 1 + line.size() : line.size();
          // A line with a single word is exempt from the width check, because a word is never
          // split.
          if (Words(line).size() > 1) {
            EXPECT_LE(shown, static_cast<std::size_t>(columns)) << line;
          }
          if (i > 0) {
            // Each continuation line starts with exactly width + 1 blanks, followed by a non-blank
            // character.
            EXPECT_EQ(line.compare(0, width + 1, std::string(width + 1, ' ')), 0) << line;
            EXPECT_NE(line[width + 1], ' ') << line;
          }
        }
      }
    }
  }
}

TEST(HelpTables, SizesOrderAndTheStartupSelection) {
  const AbstractHelpScreenFormatter& full = GetHelpScreen();
  const AbstractHelpScreenFormatter& startup = GetStartupHelpScreen();
  const AbstractHelpScreenFormatter& edit = GetEditModeHelpScreen();
  EXPECT_EQ(full.Entries().size(), 65u);
  EXPECT_EQ(startup.Entries().size(), 29u);
  EXPECT_EQ(edit.Entries().size(), 9u);
  EXPECT_EQ(full.CommandWidth(), 16);     // "display_settings"
  EXPECT_EQ(startup.CommandWidth(), 15);  // "modify_settings"
  EXPECT_EQ(edit.CommandWidth(), 7);
  for (const AbstractHelpScreenFormatter* screen : {&full, &startup, &edit}) {
    const std::vector<std::string> commands = Commands(*screen);
    // Strictly increasing commands mean each table is sorted and has no duplicates.
    for (std::size_t i = 1; i < commands.size(); ++i) EXPECT_LT(commands[i - 1], commands[i]);
    for (const HelpEntry& entry : screen->Entries()) EXPECT_FALSE(entry.description.empty());
    // Paging is switched on for all three screens.
    EXPECT_TRUE(static_cast<const SimpleHelpScreenFormatter*>(screen)->Paging());
  }
  // The dot-command sorts first.
  EXPECT_EQ(full.Entries().front().command, "\".\"");
  EXPECT_EQ(Commands(edit), (std::vector<std::string>{"\".\"", "#", "c", "cancel", "display",
                                                      "help", "restore", "s", "verify"}));
  // Every start-up option has its row, taken from the full table.
  std::vector<std::string> expected;
  // The start-up screen lists exactly the start-up option names, in that order.
  for (const std::string& name : ZoraxTexts::STARTUP_COMMAND_NAMES) expected.push_back(name);
  EXPECT_EQ(Commands(startup), expected);
  for (const HelpEntry& entry : startup.Entries()) {
    const auto& rows = full.Entries();
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const HelpEntry& row) {
      return row.command == entry.command;
    });
    ASSERT_NE(same, rows.end());
    EXPECT_EQ(same->description, entry.description);
  }
}

TEST(HelpTables, EveryCommandOfTheFullScreenIsAWordOfTheCommandTable) {
  std::set<std::string> words;
  for (const ZoraxInterfaces::CommandRow& row : ZoraxInterfaces::CommandTable())
    words.insert(row.words.begin(), row.words.end());
  for (const HelpEntry& entry : GetHelpScreen().Entries()) {
    // The help shows the dot command in quotes, but the command table knows it as a bare ".".
    const std::string word = entry.command == "\".\"" ? "." : entry.command;
    EXPECT_EQ(words.count(word), 1u) << word;
  }
}

TEST(HelpTables, SortingIsByteOrderAndKeepsOneEntryPerCommand) {
  // In byte order '"' < '#' < '?' < 'B' < '_' < 'b', so "B" sorts before "_a" and "_a" before "b".
  const std::vector<HelpEntry> sorted = SortedHelpTable(
      {{"b", "1"}, {"B", "2"}, {"#", "3"}, {"\".\"", "4"}, {"b", "5"}, {"?", "6"}, {"_a", "7"}});
  std::vector<std::string> commands;
  for (const HelpEntry& entry : sorted) commands.push_back(entry.command);
  EXPECT_EQ(commands, (std::vector<std::string>{"\".\"", "#", "?", "B", "_a", "b"}));
  // Of the two "b" rows, the one listed first, with description "1", is the one kept.
  EXPECT_EQ(sorted.back().description, "1");
  // A table with no entries has a command width of 0.
  EXPECT_EQ(SimpleHelpScreenFormatter({}, true).CommandWidth(), 0);
}

TEST(HelpLayout, ABreakComesBeforeTheEntryThatFillsTheScreen) {
  // Entries of 2, 2, 1, 3, 1, 7 and 1 lines on a 6-row terminal: the count
  // may not reach 5, the header is not counted, and after a break the count
  // starts with the entry shown next (one entry alone may be longer).
  const std::vector<HelpEntry> entries = {{"e0", "a\nb"}, {"e1", "a\nb"},
                                          {"e2", "a"},    {"e3", "a\nb\nc"},
                                          {"e4", "a"},    {"e5", "1\n2\n3\n4\n5\n6\n7"},
                                          {"e6", "a"}};
  // The arguments are a command width of 2, a 6-row terminal and paging on. Here is the trace: e0
  // and e1 make 4, and e2 would make 5, so there is a break. Then e2 and e3 make 4, and e4 would
  // make 5. Then e4 makes 1, and e5 would make 8. Then e5 stands alone with 7, and e6 follows. The
  // first page begins with the header "command".
  const std::vector<HelpPage> pages = LayOutHelpScreen(entries, 2, TerminalSize{6, 40}, true);
  std::vector<std::string> first_commands;
  for (const HelpPage& page : pages) first_commands.push_back(page.log.substr(0, 2));
  EXPECT_EQ(first_commands, (std::vector<std::string>{"co", "e2", "e4", "e5", "e6"}));
  // With width 2, descriptions start in column 11: the header pads "command" with blanks, the
  // entries pad with dots, and continuation lines are indented 11 blanks.
  EXPECT_EQ(pages[0].console,
            "command    description\n"
            "e0.........a\n           b\n"
            "e1.........a\n           b\n");
  // The log drops the fill and joins each command to its text with one dot, but it keeps the
  // indent of continuation lines.
  EXPECT_EQ(pages[0].log, "command description\ne0.a\n           b\ne1.a\n           b\n");
  // Not paged: one screenful; an empty table: the header alone.
  EXPECT_EQ(LayOutHelpScreen(entries, 2, TerminalSize{6, 40}, false).size(), 1u);
  const std::vector<HelpPage> empty = LayOutHelpScreen({}, 0, TerminalSize{6, 40}, true);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].console, "command    description\n");
}

TEST(HelpLayout, OnA24RowTerminalTheFirstBreakComesAt23Lines) {
  std::vector<HelpEntry> entries;
  for (int i = 0; i < 30; ++i) entries.push_back({"c" + std::to_string(100 + i), "one line"});
  // Entries alone are counted against 24 - 1 = 23. Twenty-two one-line entries fit, and c122 would
  // reach 23, so it starts the second page.
  const std::vector<HelpPage> pages = LayOutHelpScreen(entries, 4, TerminalSize{24, 79}, true);
  ASSERT_EQ(pages.size(), 2u);
  // Header and 22 entries, then the 23rd entry opens the second screenful.
  EXPECT_EQ(Lines(pages[0].console).size(), 1u + 1u + 22u);
  EXPECT_EQ(pages[1].log.substr(0, 4), "c122");
}

// Each screen at 24 x 79 and at 16 x 60, on a terminal whose pauses are
// answered, compared with the expected screens; the XBoard protocol shows
// the same screens.
TEST(HelpScreens, MatchTheExpectedScreensAtTwoTerminalSizes) {
  struct Screen {
    std::string name;
    std::function<void(BasicProtocol&)> print;
  };
  const Screen screens[] = {{"full", [](BasicProtocol& p) { p.PrintHelp(PauseRule::may_pause); }},
                            {"startup", [](BasicProtocol& p) { p.PrintStartupHelp(); }},
                            {"edit_mode", [](BasicProtocol& p) { p.PrintEditModeHelp(); }}};
  const TerminalSize sizes[] = {{24, 79}, {16, 60}};
  ConsoleProtocol console;
  XBoardProtocol_2 xboard;
  for (const Screen& screen : screens) {
    for (const TerminalSize& size : sizes) {
      // There is one expected file per screen and terminal size.
      const std::string path = InterfacesTest::HelpGoldenPath(screen.name, size.rows, size.columns);
      SCOPED_TRACE(path);
      for (BasicProtocol* protocol :
           {static_cast<BasicProtocol*>(&console), static_cast<BasicProtocol*>(&xboard)}) {
        FakeTerminal terminal(size.rows, size.columns, true);
        std::string shown;
        {
          StdoutCapture capture;
          screen.print(*protocol);
          shown = capture.Text();
        }
        // In golden-writing mode the captured output first replaces the file, so the comparison
        // then passes by construction.
        if (InterfacesTest::WritingHelpGolden()) InterfacesTest::WriteFile(path, shown);
        EXPECT_EQ(shown, InterfacesTest::ReadFile(path));
        // The screen pauses once between each pair of screenfuls, which is one pause fewer than
        // there are pages.
        EXPECT_EQ(terminal.waits, static_cast<int>(InterfacesTest::HelpPages(shown).size()) - 1);
      }
    }
  }
}

TEST(HelpScreens, TheFullScreensLinesAsTheyAreShown) {
  FakeTerminal terminal(24, 79, true);
  StdoutCapture capture;
  GetHelpScreen().Print(PauseRule::may_pause);
  const std::string shown = capture.Text();
  // Blanks fill the header's command column, dots the entries'.
  EXPECT_EQ(shown.substr(0, 29), "command" + std::string(9, ' ') + " description\n");
  for (const std::string& line : {
           "\".\"" + std::string(14, '.') + "Sends a request for the current search status\n",
           "?" + std::string(16, '.') + "Forces the engine to move immediately\n",
           "help" + std::string(13, '.') + "Displays this help screen\n",
           // The line after a line break starts under the description's first character.
           std::string(17, ' ') + "If 0 is given, all available cores will be used.",
       })
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  // Two blanks in a description come out as one.
  EXPECT_EQ(shown.find("moves  at"), std::string::npos);
  EXPECT_NE(shown.find("moves at"), std::string::npos);
}

TEST(HelpScreens, TheLogGetsTheSameTextsWithoutTheColumnFill) {
  FakeTerminal terminal(24, 79, true);
  LogCapture log;
  StdoutCapture capture;
  GetEditModeHelpScreen().Print(PauseRule::may_pause);
  // The console output matches the expected edit-mode screen, and the log gets the compact form
  // shown below.
  EXPECT_EQ(capture.Text(), InterfacesTest::HelpGolden("edit_mode", 24, 79));
  EXPECT_EQ(log.Text(),
            "command description\n"
            "\".\".Leaves edit mode and confirms the changes that were made\n"
            "#.Clears the board\n"
            "c.Changes current piece color\n"
            "cancel.Leaves edit mode and discards the changes that were made\n"
            "display.Displays the current board\n"
            "help.Displays this help screen\n"
            "restore.Undos all changes and restores the original position\n"
            "s.Changes side to move\n"
            "verify.Checks if the current position is legal\n");
}

TEST(HelpScreens, PausesOnlyForAPersonAtATerminalWhenTheCallerAllows) {
  const std::string golden = InterfacesTest::HelpGolden("full", 24, 79);
  ASSERT_NE(golden.find(HELP_PROMPT), std::string::npos);
  struct Case {
    bool interactive;
    PauseRule rule;
    bool pauses;
  };
  // Only the first case pauses: the terminal must be interactive and the caller must allow pauses.
  for (const Case& c :
       {Case{true, PauseRule::may_pause, true}, Case{false, PauseRule::may_pause, false},
        Case{true, PauseRule::never_pause, false}, Case{false, PauseRule::never_pause, false}}) {
    SCOPED_TRACE(std::to_string(c.interactive) + " " +
                 std::to_string(c.rule == PauseRule::may_pause));
    FakeTerminal terminal(24, 79, c.interactive);
    StdoutCapture capture;
    GetHelpScreen().Print(c.rule);
    EXPECT_EQ(capture.Text(), c.pauses ? golden : InterfacesTest::WithoutPauses(golden));
    EXPECT_EQ(terminal.waits > 0, c.pauses);
  }
}

TEST(HelpScreens, APauseHoldsNoOutputLockAndFollowsTheFlushedPrompt) {
  FakeTerminal terminal(16, 60, true);
  StdoutCapture capture;
  int free_during_wait = 0;
  int prompt_shown = 0;
  // Inside each pause, a second thread tries the output lock, so the result shows whether anyone
  // holds it, including this thread. The output so far must also end with the flushed help prompt.
  terminal.on_wait = [&] {
    // Another thread's message could be written now.
    bool acquired = false;
    std::thread other([&] {
      acquired = logfile.output_mutex.try_lock();
      if (acquired) logfile.output_mutex.unlock();
    });
    other.join();
    free_during_wait += acquired;
    const std::string so_far = capture.Text();
    prompt_shown +=
        so_far.size() >= HELP_PROMPT.size() &&
        so_far.compare(so_far.size() - HELP_PROMPT.size(), HELP_PROMPT.size(), HELP_PROMPT) == 0;
  };
  GetHelpScreen().Print(PauseRule::may_pause);
  // The full screen needs at least two pauses on 16 rows.
  ASSERT_GT(terminal.waits, 1);
  EXPECT_EQ(free_during_wait, terminal.waits);
  EXPECT_EQ(prompt_shown, terminal.waits);
}

TEST(HelpCommand, PausesOutsideASearchButNeverDuringOne) {
  const std::string golden = InterfacesTest::HelpGolden("full", 24, 79);
  auto context = InterfacesTest::MakeContext();
  // Any active search makes the help print without pauses. With no search it pauses as a person at
  // a terminal would expect.
  for (ZoraxInterfaces::ActiveSearch search :
       {ZoraxInterfaces::NO_SEARCH, ZoraxInterfaces::ANALYZE_SEARCH, ZoraxInterfaces::NORMAL_SEARCH,
        ZoraxInterfaces::PONDER_SEARCH}) {
    SCOPED_TRACE(search);
    FakeTerminal terminal(24, 79, true);
    context->active_search = search;
    ZoraxInterfaces::Command_Help command("help");
    StdoutCapture capture;
    command.Execute(*context);
    // The help command finishes within the one Execute call.
    EXPECT_TRUE(command.IsDone());
    const bool searching = search != ZoraxInterfaces::NO_SEARCH;
    EXPECT_EQ(capture.Text(), searching ? InterfacesTest::WithoutPauses(golden) : golden);
    EXPECT_EQ(terminal.waits == 0, searching);
  }
  context->active_search = ZoraxInterfaces::NO_SEARCH;
}

TEST(HelpTerminal, TheProcessTerminalPausesOnlyWhenInputAndOutputAreTerminals) {
  // The pseudo-terminal's window is set to 30 x 100, so its size cannot be mistaken for the 24 x
  // 79 fallback.
  const InterfacesTest::PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  const int terminal = pty.terminal;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct Result {
    bool interactive;
    TerminalSize size;
  };
  // Input and output each a terminal or a pipe, in the order TT, TP, PT, PP.
  std::vector<Result> results;
  // Flushing first keeps buffered output from going into the redirected descriptors.
  std::cout.flush();
  std::fflush(stdout);
  // The saved copies restore descriptors 0 and 1 after the loop.
  const int saved_in = dup(0);
  const int saved_out = dup(1);
  ProcessTerminal process;
  for (int input : {terminal, fds[0]}) {
    for (int output : {terminal, fds[1]}) {
      // Replacing descriptors 0 and 1 makes the ProcessTerminal query the actual standard input
      // and output, in the order TT, TP, PT, PP.
      dup2(input, 0);
      dup2(output, 1);
      results.push_back({process.IsInteractive(), process.Size()});
    }
  }
  // The originals are restored before any assertion prints, and then every extra descriptor is
  // closed.
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  for (int fd : {saved_in, saved_out, fds[0], fds[1]}) close(fd);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(results[0].interactive);
  EXPECT_FALSE(results[1].interactive);
  EXPECT_FALSE(results[2].interactive);
  EXPECT_FALSE(results[3].interactive);
  // The size is standard output's: the terminal's, else 24 x 79.
  for (int i : {0, 2}) {
    // Cases 0 and 2 have a terminal as standard output, so they report its 30 x 100, whatever
    // standard input is.
    EXPECT_EQ(results[i].size.rows, 30);
    EXPECT_EQ(results[i].size.columns, 100);
  }
  for (int i : {1, 3}) {
    // With a pipe as standard output, the fallback of 24 x 79 is reported.
    EXPECT_EQ(results[i].size.rows, 24);
    EXPECT_EQ(results[i].size.columns, 79);
  }
  // Without an installed terminal the help uses the process's own.
  EXPECT_NE(dynamic_cast<ProcessTerminal*>(&GetHelpTerminal()), nullptr);
}
