#include "interfaces/commands/take_back_commands.h"

namespace ZoraxInterfaces {

void Command_Undo::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Remove::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Next::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
