// Commands that take moves back and play them again.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// Takes back that many moves (1000000: all).
class Command_Undo : public Command {
 public:
  Command_Undo(std::string name, int count) : Command(std::move(name)), count(count) {}
  void Execute(GameContext& context) override;
  int Count() const { return count; }

 private:
  int count;
};

// Takes back the last two moves.
class Command_Remove : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Plays that many taken-back moves again (1000000: all).
class Command_Next : public Command {
 public:
  Command_Next(std::string name, int count) : Command(std::move(name)), count(count) {}
  void Execute(GameContext& context) override;
  int Count() const { return count; }

 private:
  int count;
};

}  // namespace ZoraxInterfaces
