#include "interfaces/commands/file_commands.h"

namespace ZoraxInterfaces {

void Command_ReadFEN::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_WriteFEN::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_ReadPGN::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_WritePGN::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
