#include "interfaces/commands/search_status_commands.h"

namespace ZoraxInterfaces {

void Command_Hint::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_SendSearchStatus::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
