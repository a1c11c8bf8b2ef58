// Commands that ask about the search: a hint, the status line.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// A suggested move for the side to move.
class Command_Hint : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// ".": the status of the running search.
class Command_SendSearchStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
