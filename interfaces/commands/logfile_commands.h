// Commands that control the process-wide log: "logfile" (a name, or "auto"
// for the first free numbered name), "no_logfile" and "loglevel".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// Opens the log under the name, or for "auto" under the first name
// "logfile.000", "logfile.001", ... "logfile.99999" that does not exist and
// can be opened, else "logfile.max". A log that was open stays open when
// the new one cannot be opened.
class Command_SetLogfile : public Command {
 public:
  Command_SetLogfile(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& FileName() const { return file_name; }

 private:
  std::string file_name;
};

// Closes the log and drops the text held for a log not yet open.
class Command_DisableLogfile : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Accepts a level name and reports to the log that it has no effect.
class Command_SetLoglevel : public Command {
 public:
  Command_SetLoglevel(std::string name, std::string level_text)
      : Command(std::move(name)), level_text(std::move(level_text)) {}
  void Execute(GameContext& context) override;
  const std::string& LevelText() const { return level_text; }

 private:
  std::string level_text;
};

// The numbered name of the automatic naming: three digits up to 999, then
// plain decimal.
std::string NumberedLogfileName(int number);

}  // namespace ZoraxInterfaces
