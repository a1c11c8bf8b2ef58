// Commands that load, show and probe the tablebases.
// Each command keeps its arguments; until its behaviour is built it is
// refused with "command is not supported".
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_DisplayTablebasesStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Type, cache size and directory.
class Command_InitTablebases : public Command {
 public:
  Command_InitTablebases(std::string name, std::string type, std::string size_text,
                         std::string path)
      : Command(std::move(name)),
        type(std::move(type)),
        size_text(std::move(size_text)),
        path(std::move(path)) {}
  void Execute(GameContext& context) override;
  const std::string& Type() const { return type; }
  const std::string& SizeText() const { return size_text; }
  const std::string& Path() const { return path; }

 private:
  std::string type;
  std::string size_text;
  std::string path;
};

// What to probe.
class Command_Probe : public Command {
 public:
  Command_Probe(std::string name, std::string text)
      : Command(std::move(name)), text(std::move(text)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

}  // namespace ZoraxInterfaces
