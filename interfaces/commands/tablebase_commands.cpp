#include "interfaces/commands/tablebase_commands.h"

namespace ZoraxInterfaces {

void Command_DisplayTablebasesStatus::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_InitTablebases::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Probe::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
