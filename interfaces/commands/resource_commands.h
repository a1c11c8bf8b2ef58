// Commands about the engine's resources: hash tables, cores, contempt, personality.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Contempt : public Command {
 public:
  Command_Contempt(std::string name, int value) : Command(std::move(name)), value(value) {}
  void Execute(GameContext& context) override;
  int Value() const { return value; }

 private:
  int value;
};

class Command_SetCores : public Command {
 public:
  Command_SetCores(std::string name, int cores) : Command(std::move(name)), cores(cores) {}
  void Execute(GameContext& context) override;
  int Cores() const { return cores; }

 private:
  int cores;
};

class Command_DisplayCores : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

class Command_ResizeHashtable : public Command {
 public:
  Command_ResizeHashtable(std::string name, std::string size_text)
      : Command(std::move(name)), size_text(std::move(size_text)) {}
  void Execute(GameContext& context) override;
  const std::string& SizeText() const { return size_text; }

 private:
  std::string size_text;
};

class Command_DisplayHashtableStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

class Command_SetPersonality : public Command {
 public:
  Command_SetPersonality(std::string name, int value) : Command(std::move(name)), value(value) {}
  void Execute(GameContext& context) override;
  int Value() const { return value; }

 private:
  int value;
};

class Command_DisplayPersonality : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
