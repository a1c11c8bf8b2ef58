// Commands that take moves back and play them again: "undo" takes back
// moves one at a time and keeps them for "next"; "remove" takes back the
// engine's last move and the opponent's move before it.
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// Takes back that many moves (1000000: all). Force and analyze mode only;
// during analysis the analysis goes on in the earlier position.
class Command_Undo : public Command {
 public:
  Command_Undo(std::string name, int count) : Command(std::move(name)), count(count) {}
  void Execute(GameContext& context) override;
  // The moves still to take back.
  int Count() const { return count; }

 private:
  int count;
  bool checked = false;
};

// Takes back the last two moves, in force mode or while the opponent is to
// move; pondering on the earlier position follows when it is on.
class Command_Remove : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  // The precondition has held and the two moves are taken back.
  bool checked = false;
};

// Plays that many taken-back moves again (1000000: all). Force and analyze
// mode only.
class Command_Next : public Command {
 public:
  Command_Next(std::string name, int count) : Command(std::move(name)), count(count) {}
  void Execute(GameContext& context) override;
  // The moves still to play.
  int Count() const { return count; }

 private:
  int count;
  bool checked = false;
};

}  // namespace ZoraxInterfaces
