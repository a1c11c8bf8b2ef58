#include "interfaces/commands/protocol_switch_commands.h"

#include "foundation/logfile.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"

namespace ZoraxInterfaces {

Command_InstallNewProtocol::~Command_InstallNewProtocol() = default;

void Command_InstallNewProtocol::Execute(GameContext& context) {
  // 1.
  std::unique_ptr<BasicProtocol> protocol = CreateProtocol();
  // A console prompt leaves its line open; a front end reads the protocol's
  // first text only from the start of a line.
  const bool end_prompt_line = context.GetProtocol().prompt_line_open && protocol->IsXBoard();
  // 2.
  context.ReplaceProtocol(std::move(protocol));
  if (end_prompt_line) PrintConsoleOnlyMessage("\n");
  // 3.
  context.GetProtocol().OnInstall();
  // 4.
  done = true;
}

std::unique_ptr<BasicProtocol> Command_Console::CreateProtocol() {
  return std::make_unique<ConsoleProtocol>();
}

std::unique_ptr<BasicProtocol> Command_Xboard::CreateProtocol() {
  return std::make_unique<XBoardProtocol_1>();
}

std::unique_ptr<BasicProtocol> Command_Protover2::CreateProtocol() {
  return std::make_unique<XBoardProtocol_2>();
}

}  // namespace ZoraxInterfaces
