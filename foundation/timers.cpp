/*
 * Announces an activity on construction and reports its duration on destruction, measured as the
 * difference of two wall-clock nanosecond readings. Both messages are printed piece by piece by
 * the static print methods, which the constructor and destructor call in turn.
 */
#include "foundation/timers.h"

#include <chrono>

#include "foundation/logfile.h"
#include "foundation/string_conversions.h"

namespace {

// Reads the system (real-time) clock, not a steady one, so a clock adjustment during an activity
// changes the reported duration.
std::int64_t RealTimeNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ScopedActivityTimer::ScopedActivityTimer(std::string name, bool to_console)
    : start(0), name(std::move(name)), to_console(to_console) {
  PrintStarted(this->name, to_console);
  // Read after the message so that its own output time is not measured.
  start = RealTimeNanoseconds();
}

ScopedActivityTimer::~ScopedActivityTimer() {
  // Read before printing, so the report's own output time is not counted.
  const std::int64_t elapsed = RealTimeNanoseconds() - start;
  try {
    PrintFinished(name, elapsed, to_console);
  } catch (...) {
    // A destructor must not throw; the report is lost.
  }
}

void ScopedActivityTimer::PrintStarted(const std::string& name, bool to_console) {
  // Held across every piece so the pieces form one message.
  OutputLock lock;
  PrintSwitchOverride console(PrintSwitchOverride::STDOUT, to_console);
  PrintPiece("Starting: '");
  PrintPiece(name);
  PrintPiece("'\n");
}

void ScopedActivityTimer::PrintFinished(const std::string& name, std::int64_t elapsed_nanoseconds,
                                        bool to_console) {
  OutputLock lock;
  PrintSwitchOverride console(PrintSwitchOverride::STDOUT, to_console);
  PrintPiece("Finished: '");
  PrintPiece(name);
  PrintPiece("' (took ");
  PrintPiece(elapsed_nanoseconds);
  PrintPiece(" ns");
  // Only above 1000 ns is a readable duration added: 2500000 ns also gets FormatDuration's text,
  // while 800 ns gets the raw count alone.
  if (elapsed_nanoseconds > 1000) {
    PrintPiece(", which is equivalent to ");
    PrintPiece(FormatDuration(elapsed_nanoseconds));
  }
  PrintPiece(")\n");
}
