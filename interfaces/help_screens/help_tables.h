// The three help screens: every command, the start-up options, and the
// words of edit mode. Each table is sorted by command (byte order) and
// built with its formatter on first use; both stay unchanged until the
// process ends. The first calls are safe from any threads.
#pragma once

#include <vector>

#include "interfaces/help_screens/help_entry.h"
#include "interfaces/help_screens/help_screen_formatter.h"

namespace ZoraxHelpScreen {

// The "help" command's screen: 65 commands.
const AbstractHelpScreenFormatter& GetHelpScreen();
// The rows of the full table that name start-up options, in its order.
const AbstractHelpScreenFormatter& GetStartupHelpScreen();
// The words of edit mode.
const AbstractHelpScreenFormatter& GetEditModeHelpScreen();

// The entries sorted by command in byte order, each command kept once.
std::vector<HelpEntry> SortedHelpTable(std::vector<HelpEntry> entries);

}  // namespace ZoraxHelpScreen
