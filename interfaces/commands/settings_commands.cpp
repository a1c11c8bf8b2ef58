#include "interfaces/commands/settings_commands.h"

namespace ZoraxInterfaces {

void Command_DisplaySettingVariables::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_ModifySettingVariables::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_ReadSearchSettings::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_WriteSearchSettings::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
