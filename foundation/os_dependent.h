// Services taken from Linux and POSIX: input lines, raw terminal mode,
// terminal size, sleeping, the steady clock, file tests, the executable's
// directory, the process id; the report of a failed internal check and the
// start-up self-test of the square operations.
#pragma once

#include <cstdint>
#include <string>

// Report and abort when the condition is false. The condition is always
// evaluated; the message is built only when it fails.
#define CHECKED_ASSERT(expression, message)                                               \
  do {                                                                                    \
    if (!(expression)) ::CheckedAssertFailed(#expression, __FILE__, __LINE__, (message)); \
  } while (false)

// Writes "CHECKED_ASSERT failed:\n" expression "\nfile: " file ", line: " line
// "\n" message "\n\n" under output_mutex, flushes and aborts the process.
[[noreturn]] void CheckedAssertFailed(const char* expression, const char* file, int line,
                                      const std::string& message);

// Checks the square operations of basic; a failure is a CHECKED_ASSERT report.
void SelfTestBitTwiddling();

// A moment of the steady clock in nanoseconds and whether it was set.
struct TimePoint {
  std::int64_t nanoseconds = 0;
  bool set = false;

  static TimePoint Now();
  void SetToNow();
};

// (later - earlier) in whole milliseconds, truncated toward zero.
inline std::int64_t MillisecondsBetween(const TimePoint& earlier, const TimePoint& later) {
  return (later.nanoseconds - earlier.nanoseconds) / 1000000;
}

// Sleeps that long, resuming after signals; returns at once for 0 or less.
void SleepMilliseconds(int milliseconds);

// Size of the terminal on standard output; 24 rows and 79 columns when unknown.
int GetTerminalRows();
int GetTerminalColumns();

// Switches standard input out of canonical mode and unbuffers it, once. The
// terminal's attributes are restored when the process exits.
void SetStdinRawMode();
// Gives standard input back the terminal attributes it had before raw mode;
// nothing when raw mode changed none.
void RestoreStdinMode();

// Whether a complete line of standard input, or its end, waits; reads what
// the descriptor holds without blocking.
bool IsInputAvailable();
// One line of standard input without its line feed, blocking, echoed to the
// log; "quit" at end of input or on a read error. `received` gets the moment
// the line's end was read.
std::string ReadInputLine(TimePoint* received = nullptr);
// Reads a line only when a complete one (or the end of input) waits; never
// blocks on a half-written line, whose bytes are kept for later.
bool TryReadInputLine(std::string& line, TimePoint* received = nullptr);
// Forgets what was read of standard input and its end, once descriptor 0
// reads from somewhere else.
void ResetInput();

// Whether the file can be opened for reading.
bool FileExists(const std::string& path);

// The directory of the program: fixed by the first call from the path the
// program was started with; later arguments are ignored.
std::string GetExecutableDirectory(const std::string& program_path);
// The directory that GetExecutableDirectory records for a program path: the
// text before the last "/"; "/" when that is the only one at the start; the
// directory of the running executable's real path when the path has no "/".
std::string ComputeExecutableDirectory(const std::string& program_path);

std::string GetProcessIdText();
