// Commands that inspect the current position of the game without changing
// it: "eval" (the static evaluation), "perft" (move-path counts, on one core
// or on all) and "optimize_piece" (the square on which a piece would score
// best).
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Eval : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Counts for every depth from the first to the last. The form without a
// depth (1 to 80) stops after the first depth that took 301 ms or more.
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
  bool checked = false;
};

// Asks for a square on the next input line and tries the piece standing
// there on every square it may reach in principle. Refused during a search
// (it reads input itself). Reports a bad answer as printed text.
class Command_OptimizePiece : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
