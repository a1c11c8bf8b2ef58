// Commands that carry the opponent's move: "usermove" with a move, or a move
// alone. Both play the move on the game and then, by the game mode and the
// search that runs, report the end of the game, turn pondering into the
// engine's own search (the predicted move was played), stop the search, or
// ask for the engine's search or a new analysis.
#pragma once

#include <cstdint>
#include <string>

#include "board/move.h"
#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Move : public Command {
 public:
  Command_Move(std::string name, std::string move_text)
      : Command(std::move(name)), move_text(std::move(move_text)) {}
  ~Command_Move() override = 0;

  // The first run parses and makes the move (refusing an illegal move, and
  // any move while the engine thinks about its own). A run after the command
  // stopped a search only decides what follows the move.
  void Execute(GameContext& context) override;
  virtual bool IsNewStyle() const = 0;

  const std::string& MoveText() const { return move_text; }

 private:
  // Parses the move, refuses it or makes it.
  void ParseAndMake(GameContext& context);
  // The game ended with the move.
  void FinishGame(GameContext& context);

  std::string move_text;
  Move move = INVALID;
  // Set once the move is made; a later run neither parses nor makes it.
  bool parsed = false;
  // The context's predicted move before this move was made.
  std::uint32_t predicted_before = 0;
};

// "usermove" and the move.
class Command_UsermoveNewStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return true; }
};

// A word that is no command, taken as a move.
class Command_UsermoveOldStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return false; }
};

}  // namespace ZoraxInterfaces
