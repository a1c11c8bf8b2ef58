// Commands that carry the opponent's move: "usermove" with a move, or a move alone.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// "usermove" and the move.
class Command_UsermoveNewStyle : public Command {
 public:
  Command_UsermoveNewStyle(std::string name, std::string move_text)
      : Command(std::move(name)), move_text(std::move(move_text)) {}
  void Execute(GameContext& context) override;
  const std::string& MoveText() const { return move_text; }

 private:
  std::string move_text;
};

// A word that is no command, taken as a move.
class Command_UsermoveOldStyle : public Command {
 public:
  Command_UsermoveOldStyle(std::string name, std::string move_text)
      : Command(std::move(name)), move_text(std::move(move_text)) {}
  void Execute(GameContext& context) override;
  const std::string& MoveText() const { return move_text; }

 private:
  std::string move_text;
};

}  // namespace ZoraxInterfaces
