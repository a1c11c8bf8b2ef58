// The help screen command.
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// "help": the full help screen through the active protocol. It may pause
// for Enter only outside a search: during one it runs on the monitor
// thread, whose polling must go on. It cannot fail.
class Command_Help : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
