// Commands that show and write the search settings.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// "all" or the names, separated by blanks.
class Command_DisplaySettingVariables : public Command {
 public:
  Command_DisplaySettingVariables(std::string name, std::string names)
      : Command(std::move(name)), names(std::move(names)) {}
  void Execute(GameContext& context) override;
  const std::string& Names() const { return names; }

 private:
  std::string names;
};

class Command_ModifySettingVariables : public Command {
 public:
  Command_ModifySettingVariables(std::string name, std::string text)
      : Command(std::move(name)), text(std::move(text)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

class Command_ReadSearchSettings : public Command {
 public:
  Command_ReadSearchSettings(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

class Command_WriteSearchSettings : public Command {
 public:
  Command_WriteSearchSettings(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

}  // namespace ZoraxInterfaces
