#include "interfaces/commands/time_control_commands.h"

namespace ZoraxInterfaces {

void Command_Level::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Tc::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_st::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_sd::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Time::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Otim::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
