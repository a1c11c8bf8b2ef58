// Commands about the result of the game and draw offers.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// The result the front end reports.
class Command_Result : public Command {
 public:
  Command_Result(std::string name, std::string result_text)
      : Command(std::move(name)), result_text(std::move(result_text)) {}
  void Execute(GameContext& context) override;
  const std::string& ResultText() const { return result_text; }

 private:
  std::string result_text;
};

// The opponent's draw offer.
class Command_Draw : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
