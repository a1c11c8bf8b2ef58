// The terminal a help screen is shown on: its size, whether a person can
// answer a pause, and the wait for that answer. The process's own terminal
// is used unless another one is installed (tests install fakes).
#pragma once

namespace ZoraxHelpScreen {

struct TerminalSize {
  int rows = 24;
  int columns = 79;
};

class HelpTerminal {
 public:
  virtual ~HelpTerminal() = default;
  // Asked anew for every screen, so a resized terminal is honoured.
  virtual TerminalSize Size() = 0;
  // Whether a pause can be answered: only when standard input and standard
  // output are both terminals. A front end or a script never is, so its next
  // command is never read by a help screen.
  virtual bool IsInteractive() = 0;
  // Blocks until one input line arrives and drops it.
  virtual void WaitForEnter() = 0;
};

// Standard output's size (24 rows and 79 columns when it is no terminal),
// interactive when descriptors 0 and 1 are terminals, and the wait reads one
// line of standard input (logged as received input).
class ProcessTerminal : public HelpTerminal {
 public:
  TerminalSize Size() override;
  bool IsInteractive() override;
  void WaitForEnter() override;
};

// The installed terminal, else the process's own.
HelpTerminal& GetHelpTerminal();
// Installs the terminal that help screens use from now on; nullptr restores
// the process's own. The caller keeps ownership and must not replace it
// while a screen is being printed.
void SetHelpTerminal(HelpTerminal* terminal);

}  // namespace ZoraxHelpScreen
