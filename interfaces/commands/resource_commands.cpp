#include "interfaces/commands/resource_commands.h"

namespace ZoraxInterfaces {

void Command_Contempt::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_SetCores::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_DisplayCores::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_ResizeHashtable::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_DisplayHashtableStatus::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_SetPersonality::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_DisplayPersonality::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
