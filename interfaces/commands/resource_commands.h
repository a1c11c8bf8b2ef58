// Commands about the engine's resources: the memory of the hash tables, the
// number of search threads, contempt and personality. The new values go to
// the search driver, which hands cores, contempt and personality to the next
// search that starts; "hash" with a size re-plans and re-creates the tables
// at once.
//
// "hash" with a size, "contempt" and "personality" with a value change the
// engine's configuration and run only in force mode; "cores" runs in any
// mode, also on the monitor thread while a search runs (the driver stores
// the value atomically). The displays never change anything.
#pragma once

#include <cstdint>
#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// The most search threads "cores" uses on a machine with the given number
// of hardware threads (0: unknown): four per hardware thread, never more
// than 1024.
int MaximumCores(unsigned hardware_threads);

// "contempt" n: clamped to -32767..32767; stored in the driver and the draw
// and resignation advisor when it differs from the driver's value.
class Command_Contempt : public Command {
 public:
  Command_Contempt(std::string name, int value) : Command(std::move(name)), value(value) {}
  void Execute(GameContext& context) override;
  int Value() const { return value; }

 private:
  int value;
  bool checked = false;
};

// "cores" n: 0 = all available cores; above MaximumCores the bound is used.
class Command_SetCores : public Command {
 public:
  Command_SetCores(std::string name, int value) : Command(std::move(name)), value(value) {}
  void Execute(GameContext& context) override;
  int Value() const { return value; }

 private:
  int value;
  bool checked = false;
};

// "cores" alone: the hardware threads (when known) and the driver's cores.
class Command_DisplayCores : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// "hash" size: the search algorithm declares its tables for the new budget,
// the controller plans and creates them and the algorithm fetches them. A
// size beyond the memory the system has available, or a table that does not
// get its memory, leaves the working tables as they were and the command
// answers with an error.
class Command_ResizeHashtable : public Command {
 public:
  Command_ResizeHashtable(std::string name, std::string size_text)
      : Command(std::move(name)), size_text(std::move(size_text)) {}
  void Execute(GameContext& context) override;
  const std::string& SizeText() const { return size_text; }

 private:
  std::string size_text;
  std::uint64_t size_in_bytes = 0;
  bool checked = false;
};

// "hash" alone: the verbose hash-table status of the active protocol.
class Command_DisplayHashtableStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// "personality" p: clamped to -1000..1000; stored in the driver and the
// active protocol when it differs from the protocol's value.
class Command_SetPersonality : public Command {
 public:
  Command_SetPersonality(std::string name, int value) : Command(std::move(name)), value(value) {}
  void Execute(GameContext& context) override;
  int Value() const { return value; }

 private:
  int value;
  bool checked = false;
};

// "personality" alone: the active protocol's personality.
class Command_DisplayPersonality : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

}  // namespace ZoraxInterfaces
