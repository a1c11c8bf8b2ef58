/*
 * Answers for the process's own terminal, and an atomic pointer through which another HelpTerminal
 * can take its place.
 */
#include "interfaces/help_screens/help_terminal.h"

#include <unistd.h>

#include <atomic>

#include "foundation/os_dependent.h"

namespace ZoraxHelpScreen {

namespace {
std::atomic<HelpTerminal*> installed_terminal{nullptr};
}  // namespace

TerminalSize ProcessTerminal::Size() {
  return TerminalSize{GetTerminalRows(), GetTerminalColumns()};
}

bool ProcessTerminal::IsInteractive() {
  return isatty(0) == 1 && isatty(1) == 1;
}

void ProcessTerminal::WaitForEnter() {
  ReadInputLine();
}

HelpTerminal& GetHelpTerminal() {
  static ProcessTerminal process_terminal;
  // Acquire pairs with the release store in SetHelpTerminal, so a terminal built before it was
  // installed is seen fully built.
  HelpTerminal* terminal = installed_terminal.load(std::memory_order_acquire);
  return terminal != nullptr ? *terminal : process_terminal;
}

void SetHelpTerminal(HelpTerminal* terminal) {
  installed_terminal.store(terminal, std::memory_order_release);
}

}  // namespace ZoraxHelpScreen
