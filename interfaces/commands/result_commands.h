// Commands about the end of the game: the result the front end or the user
// reports ("result"), and the opponent's draw offer ("draw").
#pragma once

#include <cstdint>
#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// Records the result with the reason read from the comment in braces of the
// line, unless the game is already over; the engine goes into force mode.
class Command_Result : public Command {
 public:
  Command_Result(std::string name, std::string result_text)
      : Command(std::move(name)), result_text(std::move(result_text)) {}
  void Execute(GameContext& context) override;
  const std::string& ResultText() const { return result_text; }

 private:
  // The first word after "result".
  std::string result_text;
  // The GameResult that result_text names, once checked.
  std::int32_t result = 0;
  bool checked = false;
};

// The reason of a reported result, read from the line: "*" is always
// aborted; else the lowered comment between the first "{" and the "}" after
// it (at most 510 characters) decides: a draw with "agree" or "mutal" by
// mutual agreement, then "time" lost on time, "resign" resignation, else
// unknown.
std::int32_t ResultReasonOf(std::int32_t result, const std::string& line);

// Registers the opponent's draw offer; the engine answers it when its next
// search for its own move ends. A running search goes on.
class Command_Draw : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;

 private:
  bool checked = false;
};

}  // namespace ZoraxInterfaces
