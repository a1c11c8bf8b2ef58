#include "interfaces/commands/setup_commands.h"

namespace ZoraxInterfaces {

void Command_Setboard::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Edit::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Display::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
