#include "interfaces/commands/diagnostic_commands.h"

namespace ZoraxInterfaces {

void Command_Eval::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Perft::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_OptimizePiece::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
