/*
 * Implements the POSIX-side services with termios, ioctl, nanosleep and readlink, and forwards
 * standard-input reads to the line reader that StandardInput returns. Output goes through the
 * process-wide logfile: failed checks print under output_mutex and abort, and every line read is
 * echoed to the log. Raw mode keeps the terminal's original attributes in file-local state, for
 * RestoreStdinMode and its atexit registration.
 */
#include "foundation/os_dependent.h"

#include <limits.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>

#include "foundation/basic.h"
#include "foundation/input_line_reader.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"

void CheckedAssertFailed(const char* expression, const char* file, int line,
                         const std::string& message) {
  // The lock is kept until the process ends, so no other message follows.
  logfile.output_mutex.lock();
  // Each piece follows the current print switches, so an active PrintSwitchOverride still limits
  // where the report goes. The recursive mutex lets a thread that failed while printing reach this
  // point.
  PrintPiece("CHECKED_ASSERT failed:\n");
  PrintPiece(expression);
  PrintPiece("\nfile: ");
  PrintPiece(file);
  PrintPiece(", line: ");
  PrintPiece(line);
  PrintPiece("\n");
  PrintPiece(message);
  PrintPiece("\n\n");
  logfile.Flush();
  std::abort();
}

void SelfTestBitTwiddling() {
  using namespace ZoraxBasic;
  bool ok = true;
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      const int s = 8 * rank + file;
      // Square s is 8 * rank + file, e.g. rank 1, file 2 gives 10. Once ok is false, && skips the
      // remaining calls.
      ok = ok && Rank(s) == rank && (s >> 3) == rank;
      ok = ok && FlipVertical(s) == MakeSquare(file, 7 - rank);
      ok = ok && MirrorHorizontal(s) == MakeSquare(7 - file, rank);
      ok = ok && Rotate180(s) == MakeSquare(7 - file, 7 - rank);
      ok = ok && Transpose(s) == MakeSquare(rank, file) && Transpose(Transpose(s)) == s;
      ok = ok && ReflectAntiDiagonal(s) == MakeSquare(7 - rank, 7 - file) &&
           ReflectAntiDiagonal(ReflectAntiDiagonal(s)) == s;
      ok = ok && RotateQuarter(s) == MakeSquare(rank, 7 - file) &&
           RotateQuarter(RotateQuarter(s)) == (s ^ 63);
      ok = ok && RotateQuarter(RotateQuarter(RotateQuarter(RotateQuarter(s)))) == s;
    }
  }
  CHECKED_ASSERT(ok, "bit-twiddling functions in basic failed the checks");
}

TimePoint TimePoint::Now() {
  TimePoint point;
  point.SetToNow();
  return point;
}

void TimePoint::SetToNow() {
  // The steady clock's epoch is arbitrary, so only differences between points mean anything.
  nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  set = true;
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // Example: 1500 ms becomes 1 second and 500000000 nanoseconds.
  timespec request{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  timespec remaining{};
  while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

namespace {

bool TerminalSize(winsize& size) {
  // Descriptor 1 is standard output; when it is no terminal the ioctl fails.
  return ioctl(1, TIOCGWINSZ, &size) == 0;
}

bool raw_mode = false;

// The terminal attributes that raw mode changed, to be restored at exit.
termios original_attributes{};
bool attributes_changed = false;

}  // namespace

int GetTerminalRows() {
  winsize size{};
  if (!TerminalSize(size) || size.ws_row == 0) return 24;
  return size.ws_row;
}

int GetTerminalColumns() {
  winsize size{};
  if (!TerminalSize(size) || size.ws_col == 0) return 79;
  return size.ws_col;
}

void SetStdinRawMode() {
  if (raw_mode) return;
  termios attributes{};
  // When standard input is no terminal, tcgetattr fails; only the unbuffering and the flag happen,
  // and RestoreStdinMode later does nothing.
  if (tcgetattr(0, &attributes) == 0) {
    original_attributes = attributes;
    // Only canonical mode is cleared; echo keeps its setting.
    attributes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    if (tcsetattr(0, TCSANOW, &attributes) == 0) {
      attributes_changed = true;
      // The user's terminal is left as it was found, however the process ends normally.
      std::atexit(RestoreStdinMode);
    }
  }
  // Lines are read from the descriptor itself (input_line_reader.h), so the
  // C stream holds nothing that changing its buffering could drop.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  // Set even when no attributes changed, so later calls do not retry.
  raw_mode = true;
  LogOnly("Stdin has been set to raw mode (OS: Unix compatible).");
}

void RestoreStdinMode() {
  if (!attributes_changed) return;
  tcsetattr(0, TCSANOW, &original_attributes);
  // Cleared, so a second call, such as the atexit one after an explicit call, writes nothing.
  attributes_changed = false;
}

bool IsInputAvailable() {
  return StandardInput().Poll();
}

std::string ReadInputLine(TimePoint* received) {
  std::optional<InputLine> line = StandardInput().Take(true);
  if (received != nullptr) *received = line ? line->received : TimePoint::Now();
  // End of input or a read error becomes the quit command; the time stamp is then the moment of
  // the call.
  if (!line) return ZoraxTexts::CMD_QUIT;
  PrintLogOnlyMessage(ZoraxTexts::LOG_RECEIVED_INPUT, ": ", line->text, "\n");
  return std::move(line->text);
}

bool TryReadInputLine(std::string& line, TimePoint* received) {
  if (!IsInputAvailable()) return false;
  line = ReadInputLine(received);
  return true;
}

void ResetInput() {
  StandardInput().Reset();
}

bool FileExists(const std::string& path) {
  std::ifstream in(path);
  return in.is_open();
}

std::string ComputeExecutableDirectory(const std::string& program_path) {
  const std::size_t slash = program_path.rfind('/');
  if (slash == std::string::npos) {
    // Started through PATH: the directory of the running executable.
    char target[PATH_MAX];
    // readlink writes no terminating NUL, so the returned length builds the string.
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0) return ".";
    const std::string real_path(target, static_cast<std::size_t>(length));
    const std::size_t real_slash = real_path.rfind('/');
    if (real_slash == std::string::npos) return ".";
    // Example: /usr/local/bin/zorax gives /usr/local/bin, and /zorax gives /.
    return real_slash == 0 ? "/" : real_path.substr(0, real_slash);
  }
  if (slash == 0) return "/";
  return program_path.substr(0, slash);
}

std::string GetExecutableDirectory(const std::string& program_path) {
  // Built once on the first call, even when threads race.
  static const std::string directory = ComputeExecutableDirectory(program_path);
  return directory;
}

std::string GetProcessIdText() {
  return std::to_string(static_cast<long>(getpid()));
}
