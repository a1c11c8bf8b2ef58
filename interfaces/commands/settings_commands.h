// Commands that reach the search settings. The settings of this build are
// fixed: they can be shown ("display_settings") and written to a settings
// file ("write_settings"), but "modify_settings" and "read_settings" are
// always refused. Each command builds a registry of the defaults, uses it
// and destroys it; none uses the game context.
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// "all", or variable names separated by ";" (blanks belong to the names;
// quotes keep a ";" inside a name). Shows one "name=value" line per name, or
// every variable for "all"; nothing when a name is unknown.
class Command_DisplaySettingVariables : public Command {
 public:
  Command_DisplaySettingVariables(std::string name, std::string arguments)
      : Command(std::move(name)), arguments(std::move(arguments)) {}
  void Execute(GameContext& context) override;
  const std::string& Names() const { return arguments; }

 private:
  std::string arguments;
};

class Command_ModifySettingVariables : public Command {
 public:
  Command_ModifySettingVariables(std::string name, std::string arguments)
      : Command(std::move(name)), arguments(std::move(arguments)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return arguments; }

 private:
  std::string arguments;
};

class Command_ReadSearchSettings : public Command {
 public:
  Command_ReadSearchSettings(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return file_name; }

 private:
  std::string file_name;
};

// Writes the defaults as a settings file: the text goes to a new file that
// replaces file_name only once it is complete.
class Command_WriteSearchSettings : public Command {
 public:
  Command_WriteSearchSettings(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return file_name; }

 private:
  std::string file_name;
};

}  // namespace ZoraxInterfaces
