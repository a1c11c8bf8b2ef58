// Commands that set up and show positions.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// A position from its FEN.
class Command_Setboard : public Command {
 public:
  Command_Setboard(std::string name, std::string fen)
      : Command(std::move(name)), fen(std::move(fen)) {}
  void Execute(GameContext& context) override;
  const std::string& Fen() const { return fen; }

 private:
  std::string fen;
};

// Edit mode.
class Command_Edit : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// The board diagram.
class Command_Display : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
