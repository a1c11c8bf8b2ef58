#include "interfaces/commands/result_commands.h"

namespace ZoraxInterfaces {

void Command_Result::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Draw::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
