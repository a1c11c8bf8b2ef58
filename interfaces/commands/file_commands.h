// Commands that read and write positions (FEN) and games (PGN) in files.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_ReadFEN : public Command {
 public:
  Command_ReadFEN(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

class Command_WriteFEN : public Command {
 public:
  Command_WriteFEN(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

class Command_ReadPGN : public Command {
 public:
  Command_ReadPGN(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

class Command_WritePGN : public Command {
 public:
  Command_WritePGN(std::string name, std::string path)
      : Command(std::move(name)), path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

}  // namespace ZoraxInterfaces
