// Commands that ask about the search: a hint for the opponent ("hint") and
// the status line of the running search (".").
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// Proposes the predicted move, or the best move of a puzzle search of the
// current position when none is known. That search runs between the
// command's two runs: the command stays at the head of the queue and answers
// once the search has ended.
class Command_Hint : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  bool checked = false;
};

// ".": the status line of the running search; the search goes on.
class Command_SendSearchStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
