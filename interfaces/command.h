// The base of every command object. The main loop executes the command at
// the head of its queue until the command has finished:
//  - Execute sets done: the command is removed;
//  - Execute throws ErrorCommand: the reply is printed, the command dropped;
//  - Execute throws a control-flow signal (control_flow.h): the command
//    stays at the head and runs again later unless it set done first (a
//    command that starts a search sets done before it throws the request).
// An Execute that returns without setting done runs again at once.
//
// Commands with a precondition test it once, on the first Execute, and
// remember that in `checked`, so that a run after an interrupted search does
// not test again; a failed test throws before anything changes.
#pragma once

#include <string>

#include "foundation/os_dependent.h"

namespace ZoraxInterfaces {

class GameContext;

class Command {
 public:
  // The name is the whole input line the command was made from.
  explicit Command(std::string name) : name(std::move(name)) {}
  virtual ~Command() = 0;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  virtual void Execute(GameContext& context) = 0;

  const std::string& Name() const { return name; }
  bool IsDone() const { return done; }
  // When the command's line was read; a command that starts or switches the
  // clock counts from then. Commands of the command line have no such
  // moment and count from now.
  void SetReceived(const TimePoint& moment) { received = moment; }
  TimePoint Received() const { return received.set ? received : TimePoint::Now(); }

 protected:
  std::string name;
  bool done = false;
  TimePoint received;
};

inline Command::~Command() = default;

}  // namespace ZoraxInterfaces
