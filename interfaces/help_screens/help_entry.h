// One row of a help table: the command word as the user types it and what
// it does. The description may hold line breaks, which start a new line of
// the description column.
#pragma once

#include <string>

namespace ZoraxHelpScreen {

struct HelpEntry {
  std::string command;
  std::string description;
};

}  // namespace ZoraxHelpScreen
