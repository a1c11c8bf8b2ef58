// The layout of a help screen: a header line, then one entry per table row
// in two columns. The command column is as wide as the widest command (at
// least 10 characters); the descriptions are word-wrapped to the terminal
// width, continuation lines starting under the description's first
// character. When the screen is paged it stops after each screenful with
// "press enter to continue..." until the user answers.
//
// On the console the header's command column is filled with blanks and each
// entry's with dots; the log receives the same texts without the fill.
#pragma once

#include <string>
#include <vector>

#include "interfaces/help_screens/help_entry.h"
#include "interfaces/help_screens/help_terminal.h"

namespace ZoraxHelpScreen {

// Whether the caller lets a screen stop for Enter. During a search commands
// run on the search's monitor thread, which must keep polling: a screen
// printed there never stops.
enum class PauseRule { may_pause, never_pause };

class AbstractHelpScreenFormatter {
 public:
  // Copies the entries; command_width becomes the longest command's length.
  explicit AbstractHelpScreenFormatter(const std::vector<HelpEntry>& entries);
  virtual ~AbstractHelpScreenFormatter() = 0;
  AbstractHelpScreenFormatter(const AbstractHelpScreenFormatter&) = delete;
  AbstractHelpScreenFormatter& operator=(const AbstractHelpScreenFormatter&) = delete;

  // Writes the whole screen to standard output and the log. The caller must
  // not hold the output lock (a pause releases it while it waits).
  virtual void Print(PauseRule rule) const = 0;

  const std::vector<HelpEntry>& Entries() const { return entries; }
  // The longest command's length; 0 for an empty table.
  int CommandWidth() const { return command_width; }

 protected:
  std::vector<HelpEntry> entries;
  int command_width = 0;
};

class SimpleHelpScreenFormatter : public AbstractHelpScreenFormatter {
 public:
  SimpleHelpScreenFormatter(const std::vector<HelpEntry>& entries, bool paging);
  ~SimpleHelpScreenFormatter() override;

  // Lays the screen out for the help terminal's size of the moment. It
  // stops after each screenful only when `paging` is on, the rule allows it
  // and the terminal is interactive; otherwise the whole screen is written
  // under one hold of the output lock. Each screenful is written under the
  // lock and flushed, and the lock is released before the wait, so other
  // threads' messages are never held up by a user who does not answer.
  void Print(PauseRule rule) const override;

  bool Paging() const { return paging; }

 private:
  bool paging;
};

// The description column of one entry: the words of the text joined by one
// blank, a new line wherever the text has a line break and wherever the next
// word would make line length + indent + word length reach columns - 1.
// Every line break of the result is followed by indent + 1 blanks. A word
// is never split; one that does not fit even on an empty line still starts
// a new line. An empty text gives an empty result and 1 line.
struct WrappedText {
  std::string text;
  int lines = 1;
};
WrappedText WrapText(const std::string& text, int indent, int columns);

// One screenful as the console and the log receive it.
struct HelpPage {
  std::string console;
  std::string log;
};

// The screen cut into screenfuls. The header opens the first one and is not
// counted. When `paged`, a new screenful begins before the entry whose lines
// bring the lines counted since the last break to rows - 1 or more, and the
// count restarts with that entry's lines; otherwise there is one screenful.
std::vector<HelpPage> LayOutHelpScreen(const std::vector<HelpEntry>& entries, int command_width,
                                       TerminalSize size, bool paged);

// Written after each screenful of a paged screen, without a line break.
extern const char* const PRESS_ENTER_PROMPT;

}  // namespace ZoraxHelpScreen
