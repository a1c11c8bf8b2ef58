#include "interfaces/commands/help_commands.h"

namespace ZoraxInterfaces {

void Command_Help::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
