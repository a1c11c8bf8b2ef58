// Commands that inspect positions: evaluation, move-path counts.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Eval : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Counts for every depth from the first to the last.
class Command_Perft : public Command {
 public:
  Command_Perft(std::string name, int first_depth, int last_depth)
      : Command(std::move(name)), first_depth(first_depth), last_depth(last_depth) {}
  void Execute(GameContext& context) override;
  int FirstDepth() const { return first_depth; }
  int LastDepth() const { return last_depth; }

 private:
  int first_depth;
  int last_depth;
};

class Command_OptimizePiece : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
