// Commands that decide who plays which side and what the engine does with
// its time: new game, force mode, go, sides, analysis, pondering, thinking
// output, move now, quit.
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// An empty line and the ignored words: nothing to do.
class Command_DoNothing : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Stops a running search first, then ends the main loop.
class Command_Quit : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// A new game from the start position with the engine as Black; in analyze
// mode the analysis goes on with the new game.
class Command_New : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Moves are only recorded; the engine plays neither side.
class Command_Force : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// The engine plays the side to move and starts thinking.
class Command_Go : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  bool checked = false;
};

// The engine plays the side not to move (and ponders when asked to).
class Command_Playother : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  bool checked = false;
};

// "white" and "black": that side to move, the engine plays the other. A
// changed side to move starts a new game at the current position.
class Command_SetSide : public Command {
 public:
  Command_SetSide(std::string name, int side) : Command(std::move(name)), side(side) {}
  ~Command_SetSide() override = 0;
  void Execute(GameContext& context) override;
  int Side() const { return side; }

 private:
  // 0 White, 1 Black.
  int side;
  bool checked = false;
};

class Command_White : public Command_SetSide {
 public:
  explicit Command_White(std::string name) : Command_SetSide(std::move(name), 0) {}
};

class Command_Black : public Command_SetSide {
 public:
  explicit Command_Black(std::string name) : Command_SetSide(std::move(name), 1) {}
};

// The opponent is a computer program (for the draw and resignation advice).
class Command_Computer : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Analyses the game until a command stops it.
class Command_Analyze : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Leaves the running analysis for force mode.
class Command_Exit : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  bool checked = false;
};

// "?": stop thinking and play the best move found.
class Command_MoveNow : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// "hard" and "easy": pondering on or off. Turning it off ends a running
// ponder search.
class Command_SetPondering : public Command {
 public:
  Command_SetPondering(std::string name, bool pondering)
      : Command(std::move(name)), pondering(pondering) {}
  ~Command_SetPondering() override = 0;
  void Execute(GameContext& context) override;
  bool Pondering() const { return pondering; }

 private:
  bool pondering;
};

class Command_Hard : public Command_SetPondering {
 public:
  explicit Command_Hard(std::string name) : Command_SetPondering(std::move(name), true) {}
};

class Command_Easy : public Command_SetPondering {
 public:
  explicit Command_Easy(std::string name) : Command_SetPondering(std::move(name), false) {}
};

// "post" and "nopost": thinking output on or off; a running search is not
// disturbed.
class Command_SetOutput : public Command {
 public:
  Command_SetOutput(std::string name, bool show_thinking)
      : Command(std::move(name)), show_thinking(show_thinking) {}
  ~Command_SetOutput() override = 0;
  void Execute(GameContext& context) override;
  bool ShowThinking() const { return show_thinking; }

 private:
  bool show_thinking;
};

class Command_Post : public Command_SetOutput {
 public:
  explicit Command_Post(std::string name) : Command_SetOutput(std::move(name), true) {}
};

class Command_Nopost : public Command_SetOutput {
 public:
  explicit Command_Nopost(std::string name) : Command_SetOutput(std::move(name), false) {}
};

}  // namespace ZoraxInterfaces
