// The help screen command.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Help : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
