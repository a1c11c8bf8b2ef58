// Commands that replace the active protocol: "console", "xboard" and
// "protover" (version 2 and above).
#pragma once

#include <memory>
#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class BasicProtocol;

// The new protocol takes over personality and engine id, replaces the
// active one and runs its installation (greeting, raw input and ignored
// signals, feature list).
class Command_InstallNewProtocol : public Command {
 public:
  using Command::Command;
  ~Command_InstallNewProtocol() override = 0;
  void Execute(GameContext& context) override;

 protected:
  virtual std::unique_ptr<BasicProtocol> CreateProtocol() = 0;
};

class Command_Console : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;

 protected:
  std::unique_ptr<BasicProtocol> CreateProtocol() override;
};

class Command_Xboard : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;

 protected:
  std::unique_ptr<BasicProtocol> CreateProtocol() override;
};

class Command_Protover2 : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;

 protected:
  std::unique_ptr<BasicProtocol> CreateProtocol() override;
};

}  // namespace ZoraxInterfaces
