// Commands that set time controls, fixed move times, depth limits and the clocks.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// The XBoard time control: moves per period, base time, increment.
class Command_Level : public Command {
 public:
  Command_Level(std::string name, int moves_per_control, int base_seconds, int increment_seconds)
      : Command(std::move(name)),
        moves_per_control(moves_per_control),
        base_seconds(base_seconds),
        increment_seconds(increment_seconds) {}
  void Execute(GameContext& context) override;
  int MovesPerControl() const { return moves_per_control; }
  int BaseSeconds() const { return base_seconds; }
  int IncrementSeconds() const { return increment_seconds; }

 private:
  int moves_per_control;
  int base_seconds;
  int increment_seconds;
};

// A list of periods, optionally one per side.
class Command_Tc : public Command {
 public:
  Command_Tc(std::string name, std::string spec)
      : Command(std::move(name)), spec(std::move(spec)) {}
  void Execute(GameContext& context) override;
  const std::string& Spec() const { return spec; }

 private:
  std::string spec;
};

// Fixed seconds per move.
class Command_st : public Command {
 public:
  Command_st(std::string name, int seconds) : Command(std::move(name)), seconds(seconds) {}
  void Execute(GameContext& context) override;
  int Seconds() const { return seconds; }

 private:
  int seconds;
};

// The depth limit.
class Command_sd : public Command {
 public:
  Command_sd(std::string name, int depth) : Command(std::move(name)), depth(depth) {}
  void Execute(GameContext& context) override;
  int Depth() const { return depth; }

 private:
  int depth;
};

// The engine's clock.
class Command_Time : public Command {
 public:
  Command_Time(std::string name, int centiseconds)
      : Command(std::move(name)), centiseconds(centiseconds) {}
  void Execute(GameContext& context) override;
  int Centiseconds() const { return centiseconds; }

 private:
  int centiseconds;
};

// The opponent's clock.
class Command_Otim : public Command {
 public:
  Command_Otim(std::string name, int centiseconds)
      : Command(std::move(name)), centiseconds(centiseconds) {}
  void Execute(GameContext& context) override;
  int Centiseconds() const { return centiseconds; }

 private:
  int centiseconds;
};

}  // namespace ZoraxInterfaces
