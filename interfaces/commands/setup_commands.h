// Commands that set up and show positions: "setboard" (a position from its
// FEN), "edit" (edit mode) and "display".
#pragma once

#include <cstdint>
#include <string>

#include "board/user_board.h"
#include "interfaces/command.h"

namespace ZoraxInterfaces {

// What "setboard" and "edit" share: the new game is prepared first (under
// the output lock, so nothing else prints meanwhile), then a running
// analysis or ponder search is ended, the game replaced, and the engine goes
// on as the mode says. Refused during a normal search. The preparation runs
// once: a run after an ended search continues with the prepared game.
class Command_SetupBoardCommands : public Command {
 public:
  // Results of PrepareBoard.
  enum Outcome : std::int32_t {
    POSITION_READY = 0,  // the new game is in the target
    NOT_ACCEPTABLE = 1,  // malformed or illegal position
    CANCELLED = 2        // the user left edit mode without changes
  };

  explicit Command_SetupBoardCommands(std::string name) : Command(std::move(name)) {}
  void Execute(GameContext& context) override;

 protected:
  virtual std::int32_t PrepareBoard(GameContext& context, UserBoard& target) = 0;

 private:
  // Replaces the game by the prepared one and continues by the mode.
  void InstallBoard(GameContext& context);

  UserBoard prepared_board;
  std::int32_t outcome = POSITION_READY;
  bool checked = false;
};

// A position from its FEN.
class Command_Setboard : public Command_SetupBoardCommands {
 public:
  Command_Setboard(std::string name, std::string fen)
      : Command_SetupBoardCommands(std::move(name)), fen(std::move(fen)) {}
  const std::string& Fen() const { return fen; }

 protected:
  std::int32_t PrepareBoard(GameContext& context, UserBoard& target) override;

 private:
  std::string fen;
};

// Edit mode: pieces are placed and removed on a copy of the current
// position, which the user then confirms or discards.
class Command_Edit : public Command_SetupBoardCommands {
 public:
  explicit Command_Edit(std::string name) : Command_SetupBoardCommands(std::move(name)) {}

 protected:
  std::int32_t PrepareBoard(GameContext& context, UserBoard& target) override;
};

// The board diagram with its details; allowed during any search.
class Command_Display : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
