#include "interfaces/commands/bitbase_job_commands.h"

namespace ZoraxInterfaces {

void Command_Generate::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Verify::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
