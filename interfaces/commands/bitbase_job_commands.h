// Commands that generate and verify the bitbase files.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// The job names, separated by blanks.
class Command_Generate : public Command {
 public:
  Command_Generate(std::string name, std::string jobs)
      : Command(std::move(name)), jobs(std::move(jobs)) {}
  void Execute(GameContext& context) override;
  const std::string& Jobs() const { return jobs; }

 private:
  std::string jobs;
};

// The job names, separated by blanks.
class Command_Verify : public Command {
 public:
  Command_Verify(std::string name, std::string jobs)
      : Command(std::move(name)), jobs(std::move(jobs)) {}
  void Execute(GameContext& context) override;
  const std::string& Jobs() const { return jobs; }

 private:
  std::string jobs;
};

}  // namespace ZoraxInterfaces
