// The process-wide output object: the log file with its exclusive lock, the
// buffer that holds log text until a file is opened, the two print switches
// and the recursive output mutex under which every message is written whole.
//
// Printing pattern: lock output_mutex (OutputLock), optionally clear one
// switch for log-only or console-only pieces (PrintSwitchOverride), write each
// piece with PrintPiece, then Flush and unlock (the OutputLock destructor, also
// when an exception leaves). Print, PrintLogOnlyMessage and
// PrintConsoleOnlyMessage package this for messages given as a list of pieces.
#pragma once

#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>

#include "foundation/exceptions.h"

// Logging levels; no output is filtered by level.
enum class LogLevel { TRACE = 0, DEBUG = 1, INFO = 2, WARN = 3, ERROR = 4, FATAL = 5, OFF = 6 };

// The level named by the lower-case or upper-case word; throws
// std::invalid_argument "Failed to parse loglevel: <text>" otherwise.
LogLevel ParseLogLevel(const std::string& text);
const char* LogLevelName(LogLevel level);

// Writes one piece to a stream as a standard stream with default formatting
// does; a duration is written as its count.
template <typename T>
inline void WritePiece(std::ostream& out, const T& value) {
  out << value;
}
template <typename Rep, typename Period>
inline void WritePiece(std::ostream& out, const std::chrono::duration<Rep, Period>& value) {
  out << value.count();
}

class Logfile {
 public:
  class LogfileIOException : public ZoraxException {
   public:
    using ZoraxException::ZoraxException;
  };
  class CouldNotOpenFileException : public LogfileIOException {
   public:
    using LogfileIOException::LogfileIOException;
  };
  class FileLockedException : public LogfileIOException {
   public:
    using LogfileIOException::LogfileIOException;
  };
  class CouldNotWriteHeaderException : public ZoraxException {
   public:
    using ZoraxException::ZoraxException;
  };

  class FileHandle;

  explicit Logfile(bool buffer_until_open);
  ~Logfile();
  Logfile(const Logfile&) = delete;
  Logfile& operator=(const Logfile&) = delete;

  // The operations below take no lock: callers hold output_mutex.

  // Opens and locks the path as the new log file, and only then closes the
  // file open before: when the new file cannot be opened or locked, the open
  // log stays as it was. The path of the open file itself changes nothing.
  // An existing file that another process holds is left untouched. Throws
  // CouldNotOpenFileException, FileLockedException or
  // CouldNotWriteHeaderException (the new file is then open).
  void Open(const std::string& path);
  // Flushes and closes the open file and discards the buffer.
  void Close();
  // As Close, then stops buffering.
  void Disable();
  void SetBuffering(bool buffer);
  bool IsOpen() const { return file != nullptr; }
  // The open file's stream; only while a file is open.
  std::ostream& GetStream();

  // Into the open file; else into the buffer (started with the header) when
  // buffering; else nowhere. print_to_logfile is not tested here.
  template <typename T>
  Logfile& operator<<(const T& value) {
    if (std::ostream* out = Target()) WritePiece(*out, value);
    return *this;
  }

  // Flushes standard output, and the file when one is open and
  // print_to_logfile is set.
  void Flush();
  // Flushes the file's stream alone (when a file is open).
  void FlushFile();

  bool SetPrintToStdout(bool value);
  bool SetPrintToLogfile(bool value);
  bool PrintToStdout() const { return print_to_stdout; }
  bool PrintToLogfile() const { return print_to_logfile; }
  bool BufferUntilOpen() const { return buffer_until_open; }

  // "Zorax logfile created at: " + CurrentDateTimeText() + "\n".
  static void WriteHeader(std::ostream& out);

  // Held around every whole message by every thread; recursive so that a
  // printer may print a nested message. Lock order: the hash-table
  // controller's mutex (when held) comes before this one.
  std::recursive_mutex output_mutex;

 private:
  std::ostream* Target();

  std::unique_ptr<FileHandle> file;
  bool buffer_until_open;
  std::unique_ptr<std::ostringstream> buffer;
  bool print_to_stdout = true;
  bool print_to_logfile = true;
};

// The one process-wide Logfile, buffering until a file is opened. An inline
// variable: files that include this header before defining their own globals
// see it constructed first.
inline Logfile logfile(true);

// Flush, then unlock output_mutex; never throws.
void ReleaseOutputLock() noexcept;

// Holds output_mutex for one message; on leaving (normally or by exception)
// flushes and unlocks it.
class OutputLock {
 public:
  OutputLock() { logfile.output_mutex.lock(); }
  ~OutputLock() { ReleaseOutputLock(); }
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
};

// Sets one print switch for a scope and restores the previous value.
class PrintSwitchOverride {
 public:
  enum Switch { STDOUT, LOGFILE };
  PrintSwitchOverride(Switch which, bool value)
      : which(which),
        saved(which == STDOUT ? logfile.SetPrintToStdout(value)
                              : logfile.SetPrintToLogfile(value)) {}
  ~PrintSwitchOverride() {
    if (which == STDOUT)
      logfile.SetPrintToStdout(saved);
    else
      logfile.SetPrintToLogfile(saved);
  }
  PrintSwitchOverride(const PrintSwitchOverride&) = delete;
  PrintSwitchOverride& operator=(const PrintSwitchOverride&) = delete;

 private:
  Switch which;
  bool saved;
};

// Writes one piece to standard output and to the log as the switches say.
// The caller holds output_mutex.
template <typename T>
inline void PrintPiece(const T& piece) {
  if (logfile.PrintToStdout()) WritePiece(std::cout, piece);
  if (logfile.PrintToLogfile()) logfile << piece;
}

// One whole message to both destinations as the switches say.
template <typename... Pieces>
void Print(const Pieces&... pieces) {
  OutputLock lock;
  (PrintPiece(pieces), ...);
}

// One whole message to the log only.
template <typename... Pieces>
void PrintLogOnlyMessage(const Pieces&... pieces) {
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  (PrintPiece(pieces), ...);
}

// One whole message to the console only.
template <typename... Pieces>
void PrintConsoleOnlyMessage(const Pieces&... pieces) {
  OutputLock lock;
  PrintSwitchOverride console_only(PrintSwitchOverride::LOGFILE, false);
  (PrintPiece(pieces), ...);
}

// Writes the text, " (not sent to xboard)" and a newline to the log only.
void LogOnly(const char* text);
inline void LogOnly(const std::string& text) {
  LogOnly(text.c_str());
}
