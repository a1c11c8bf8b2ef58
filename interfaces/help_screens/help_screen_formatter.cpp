/*
 * Formats help tables into pages in two forms at once: a padded one for the console and a plain
 * one for the log. The formatter keeps the entries and the longest command's length. Print asks
 * the terminal for its size and whether it is interactive, then LayOutHelpScreen splits the
 * entries into pages, wrapping each description with WrapText. Each page goes out under the output
 * lock, with a prompt and a wait for Enter between pages.
 */
#include "interfaces/help_screens/help_screen_formatter.h"

#include <algorithm>

#include "foundation/logfile.h"

namespace ZoraxHelpScreen {

const char* const PRESS_ENTER_PROMPT = "press enter to continue...";

namespace {

constexpr int MINIMUM_COMMAND_WIDTH = 10;
const char* const HEADER_COMMAND = "command";
const char* const HEADER_DESCRIPTION = " description";

// The text left-aligned in a field of the width, filled with the character.
std::string Filled(const std::string& text, int width, char fill) {
  std::string field = text;
  // A text as long as the width or longer is returned whole, never cut.
  if (static_cast<int>(field.size()) < width) field.append(width - field.size(), fill);
  return field;
}

void WritePage(const HelpPage& page) {
  {
    // Each override lasts for its scope: the console text goes only to stdout, then the log text
    // only to the log file.
    PrintSwitchOverride console_only(PrintSwitchOverride::LOGFILE, false);
    PrintPiece(page.console);
  }
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  PrintPiece(page.log);
}

}  // namespace

AbstractHelpScreenFormatter::AbstractHelpScreenFormatter(const std::vector<HelpEntry>& entries_)
    : entries(entries_) {
  for (const HelpEntry& entry : entries)
    command_width = std::max(command_width, static_cast<int>(entry.command.size()));
}

AbstractHelpScreenFormatter::~AbstractHelpScreenFormatter() = default;

SimpleHelpScreenFormatter::SimpleHelpScreenFormatter(const std::vector<HelpEntry>& entries_,
                                                     bool paging_)
    : AbstractHelpScreenFormatter(entries_), paging(paging_) {}

SimpleHelpScreenFormatter::~SimpleHelpScreenFormatter() = default;

void SimpleHelpScreenFormatter::Print(PauseRule rule) const {
  HelpTerminal& terminal = GetHelpTerminal();
  // Pausing needs all three: paging on, a rule that allows it, and an interactive terminal;
  // otherwise every entry lands on one page.
  const bool pause = paging && rule == PauseRule::may_pause && terminal.IsInteractive();
  const std::vector<HelpPage> pages =
      LayOutHelpScreen(entries, command_width, terminal.Size(), pause);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const bool last = i + 1 == pages.size();
    {
      OutputLock lock;
      WritePage(pages[i]);
      if (!last) PrintPiece(PRESS_ENTER_PROMPT);
    }
    // Flushed and released: the user reads without holding anyone up.
    if (!last) terminal.WaitForEnter();
  }
}

WrappedText WrapText(const std::string& text, int indent, int columns) {
  // 1.
  WrappedText result;
  // Continuation lines start indent+1 spaces in, past the command column and its "." separator, so
  // the wrapped text lines up under the description.
  const std::string line_start = "\n" + std::string(std::max(indent + 1, 0), ' ');
  int line_length = 0;
  std::size_t position = 0;
  const int limit = columns - 1;
  // 2.
  while (position < text.size()) {
    // 2.1
    while (position < text.size() && text[position] == ' ') ++position;
    if (position == text.size()) break;
    // 2.2
    if (text[position] == '\n') {
      result.text += line_start;
      ++result.lines;
      line_length = 0;
      ++position;
      continue;
    }
    // 2.3
    const std::size_t end = text.find_first_of(" \n", position);
    const std::string word =
        text.substr(position, end == std::string::npos ? std::string::npos : end - position);
    position += word.size();
    const int length = static_cast<int>(word.size());
    // With columns 80 and indent 10, a word is appended while line_length plus its length is at
    // most 68. A longer word goes alone onto a new line and is never split.
    if (line_length + indent + length < limit) {
      if (line_length > 0) {
        result.text += ' ';
        ++line_length;
      }
      result.text += word;
      line_length += length;
    } else {
      result.text += line_start;
      ++result.lines;
      result.text += word;
      line_length = length;
    }
  }
  // 3.
  return result;
}

std::vector<HelpPage> LayOutHelpScreen(const std::vector<HelpEntry>& entries, int command_width,
                                       TerminalSize size, bool paged) {
  // 2.
  const int width = std::max(command_width, MINIMUM_COMMAND_WIDTH);
  // 3.
  std::vector<HelpPage> pages(1);
  pages.back().console = Filled(HEADER_COMMAND, width, ' ') + HEADER_DESCRIPTION + "\n";
  pages.back().log = std::string(HEADER_COMMAND) + HEADER_DESCRIPTION + "\n";
  // 4.
  const int limit = size.rows - 1;
  int count = 0;
  for (const HelpEntry& entry : entries) {
    // 4.1
    const WrappedText wrapped = WrapText(entry.description, width, size.columns);
    count += wrapped.lines;
    // 4.2
    if (paged && count >= limit) {
      pages.emplace_back();
      count = wrapped.lines;
    }
    // 4.3
    pages.back().console += Filled(entry.command, width, '.') + "." + wrapped.text + "\n";
    // The console line fills the command field with dots; the log line has no padding.
    pages.back().log += entry.command + "." + wrapped.text + "\n";
  }
  return pages;
}

}  // namespace ZoraxHelpScreen
