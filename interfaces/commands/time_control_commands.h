// Commands that set time controls, fixed move times, depth limits and the
// clocks: "level", "tc", "st", "sd", "time" and "otim".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/command.h"
#include "interfaces/game_clock.h"

namespace ZoraxInterfaces {

// The periods of one time-control specification: groups of three words
// (moves, base time, increment in seconds), each period used once, the last
// one without a move count. Throws ErrorCommand with the command text.
std::vector<TimeControlPeriod> ParseTimeControlPeriods(const std::string& spec,
                                                       const std::string& command_text);

// An increment in seconds, optionally with a decimal fraction ("0.1"), in
// whole milliseconds (digits beyond the third decimal are dropped). Throws
// string_conversion_error for any other text.
std::int64_t ParseIncrementMilliseconds(const std::string& text);

// The clock status, written to the log only.
void LogClockStatus(const GameContext& context);

// The base of the commands that replace both side clocks.
class Command_SetTimeControl : public Command {
 public:
  using Command::Command;
  ~Command_SetTimeControl() override = 0;
};

// The XBoard time control: moves per period (0: the whole game), base time,
// increment; the same period for both sides, repeated.
class Command_Level : public Command_SetTimeControl {
 public:
  Command_Level(std::string name, int moves_per_control, int base_seconds,
                std::int64_t increment_ms)
      : Command_SetTimeControl(std::move(name)),
        moves_per_control(moves_per_control),
        base_seconds(base_seconds),
        increment_ms(increment_ms) {}
  void Execute(GameContext& context) override;
  int MovesPerControl() const { return moves_per_control; }
  int BaseSeconds() const { return base_seconds; }
  std::int64_t IncrementMilliseconds() const { return increment_ms; }

 private:
  int moves_per_control;
  int base_seconds;
  std::int64_t increment_ms;
  bool checked = false;
};

// A list of periods: one specification for both sides, or white's and
// black's separated by the word "/".
class Command_Tc : public Command_SetTimeControl {
 public:
  Command_Tc(std::string name, std::string spec)
      : Command_SetTimeControl(std::move(name)), spec(std::move(spec)) {}
  void Execute(GameContext& context) override;
  const std::string& Spec() const { return spec; }

 private:
  std::string spec;
  SideClock first_clock;
  SideClock second_clock;
  bool two_clocks = false;
  bool checked = false;
};

// Fixed seconds per move; 0 turns the limit off.
class Command_st : public Command {
 public:
  Command_st(std::string name, int seconds) : Command(std::move(name)), seconds(seconds) {}
  void Execute(GameContext& context) override;
  int Seconds() const { return seconds; }

 private:
  int seconds;
  bool checked = false;
};

// The depth limit; 0 turns it off.
class Command_sd : public Command {
 public:
  Command_sd(std::string name, int depth) : Command(std::move(name)), depth(depth) {}
  void Execute(GameContext& context) override;
  int Depth() const { return depth; }

 private:
  int depth;
  bool checked = false;
};

// The engine's remaining time in centiseconds.
class Command_Time : public Command {
 public:
  Command_Time(std::string name, int centiseconds)
      : Command(std::move(name)), centiseconds(centiseconds) {}
  void Execute(GameContext& context) override;
  int Centiseconds() const { return centiseconds; }

 private:
  int centiseconds;
};

// The opponent's remaining time in centiseconds.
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
