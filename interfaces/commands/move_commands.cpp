#include "interfaces/commands/move_commands.h"

namespace ZoraxInterfaces {

void Command_UsermoveNewStyle::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_UsermoveOldStyle::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
