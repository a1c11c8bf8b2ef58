#include "interfaces/commands/play_control_commands.h"

#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

void Command_DoNothing::Execute(GameContext&) {
  done = true;
}

void Command_Quit::Execute(GameContext& context) {
  abort_if_searching(context, true);
  done = true;
  throw quit_command_received_exception();
}

void Command_New::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Force::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Go::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Playother::Execute(GameContext&) {
  RefuseNotSupported();
}

Command_SetSide::~Command_SetSide() = default;

void Command_SetSide::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Computer::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Analyze::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_Exit::Execute(GameContext&) {
  RefuseNotSupported();
}

void Command_MoveNow::Execute(GameContext&) {
  RefuseNotSupported();
}

Command_SetPondering::~Command_SetPondering() = default;

void Command_SetPondering::Execute(GameContext&) {
  RefuseNotSupported();
}

Command_SetOutput::~Command_SetOutput() = default;

void Command_SetOutput::Execute(GameContext&) {
  RefuseNotSupported();
}

}  // namespace ZoraxInterfaces
