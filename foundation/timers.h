// Stopwatch and scoped activity timer.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/os_dependent.h"

// A start mark on the steady clock with an elapsed-milliseconds query.
class Stopwatch {
 public:
  Stopwatch() { start.SetToNow(); }
  void Restart() { start.SetToNow(); }
  std::int64_t ElapsedMilliseconds() const { return MillisecondsBetween(start, TimePoint::Now()); }
  const TimePoint& StartTime() const { return start; }

 private:
  TimePoint start;
};

// Announces an activity when constructed and reports its duration when
// destroyed, to the console and the log (to_console) or to the log only.
class ScopedActivityTimer {
 public:
  ScopedActivityTimer(std::string name, bool to_console);
  ~ScopedActivityTimer();
  ScopedActivityTimer(const ScopedActivityTimer&) = delete;
  ScopedActivityTimer& operator=(const ScopedActivityTimer&) = delete;

  // "Starting: '<name>'\n" as one message.
  static void PrintStarted(const std::string& name, bool to_console);
  // "Finished: '<name>' (took <ns> ns[, which is equivalent to <duration>])\n".
  static void PrintFinished(const std::string& name, std::int64_t elapsed_nanoseconds,
                            bool to_console);

 private:
  std::int64_t start;  // real-time clock, nanoseconds
  std::string name;
  bool to_console;
};
