#include "foundation/logfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

// The open log file: the stream, and the exclusive lock held on a second
// descriptor of the same file.
//
// The lock is an flock lock, which belongs to the open file description of
// that descriptor: it holds until this descriptor is closed, however many
// other descriptors of the file the process opens and closes meanwhile (a
// POSIX record lock would be dropped by the first such close).
class Logfile::FileHandle {
 public:
  FileHandle(std::unique_ptr<std::ofstream> stream, int lock_descriptor)
      : stream(std::move(stream)), lock_descriptor(lock_descriptor) {}

  // Closes the stream (writing out what it holds), then the lock's
  // descriptor, which releases the lock.
  ~FileHandle() {
    stream->close();
    ::close(lock_descriptor);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  std::ofstream& Stream() { return *stream; }

  // Whether the status names the file this handle holds.
  bool IsFile(const struct stat& status) const {
    struct stat own {};
    return ::fstat(lock_descriptor, &own) == 0 && own.st_dev == status.st_dev &&
           own.st_ino == status.st_ino;
  }

 private:
  std::unique_ptr<std::ofstream> stream;
  int lock_descriptor;
};

Logfile::Logfile(bool buffer_until_open) : buffer_until_open(buffer_until_open) {}

Logfile::~Logfile() {
  Close();
}

std::ostream* Logfile::Target() {
  if (file) return &file->Stream();
  if (!buffer_until_open) return nullptr;
  if (!buffer) {
    buffer = std::make_unique<std::ostringstream>();
    WriteHeader(*buffer);
  }
  return buffer.get();
}

void Logfile::WriteHeader(std::ostream& out) {
  out << "Zorax logfile created at: " << CurrentDateTimeText() << "\n";
}

void Logfile::Open(const std::string& path) {
  // 1. The file that is open already stays as it is.
  struct stat status {};
  if (file && ::stat(path.c_str(), &status) == 0 && file->IsFile(status)) return;

  // 2. Open the stream without emptying the file: a file that another
  // process holds must keep its content. It is emptied once the lock is ours.
  auto stream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::app);
  if (!stream->good()) throw CouldNotOpenFileException("Could not open '" + path + "'");

  // 3. Take the exclusive lock on a descriptor of its own, without waiting.
  const int lock_descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (lock_descriptor < 0) {
    const std::string reason = std::strerror(errno);
    std::cerr << "Internal error while creating logfile: " << reason << "\n";
    throw FileLockedException("Could not get a lock for the file '" + path +
                              "'. Reason: " + reason);
  }
  if (::flock(lock_descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(lock_descriptor);
    if (error == EWOULDBLOCK) {
      throw FileLockedException("Could not lock '" + path +
                                "'. It is already locked by another Zorax process.");
    }
    const std::string reason = std::strerror(error);
    std::cerr << "Internal error while creating logfile: " << reason << "\n";
    throw FileLockedException("Could not get a lock for the file '" + path +
                              "'. Reason: " + reason);
  }

  // 4. Empty the file now that no other process can hold it. Devices and
  // pipes (/dev/null, /dev/stdout) have nothing to empty.
  if (::fstat(lock_descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      ::ftruncate(lock_descriptor, 0) != 0) {
    ::close(lock_descriptor);
    throw CouldNotOpenFileException("Could not open '" + path + "'");
  }

  // 5. Only now the open file is closed and the new one installed, so that a
  // failure above leaves the old log working.
  if (file) {
    file->Stream().flush();
    file.reset();
  }
  file = std::make_unique<FileHandle>(std::move(stream), lock_descriptor);

  // 6. Write the held text or a fresh header.
  std::ofstream& out = file->Stream();
  const std::ios::iostate saved_mask = out.exceptions();
  try {
    out.exceptions(std::ios::badbit | std::ios::failbit);
    if (buffer) {
      out << buffer->str();
      buffer.reset();
    } else {
      WriteHeader(out);
    }
    out.flush();
    out.exceptions(saved_mask);
  } catch (const std::exception&) {
    buffer.reset();
    try {
      out.exceptions(saved_mask);
    } catch (const std::exception&) {
      // Restoring the mask on a failed stream rethrows; the stream stays failed.
    }
    throw CouldNotWriteHeaderException("Could not write to file '" + path + "'");
  }
}

void Logfile::Close() {
  if (file) file->Stream().flush();
  buffer.reset();
  file.reset();
}

void Logfile::Disable() {
  Close();
  buffer_until_open = false;
  buffer.reset();
}

void Logfile::SetBuffering(bool value) {
  buffer_until_open = value;
  if (!value) buffer.reset();
}

std::ostream& Logfile::GetStream() {
  return file->Stream();
}

// The log first: once a reader sees a line on standard output, the log holds it.
void Logfile::Flush() {
  if (file && print_to_logfile) file->Stream().flush();
  std::cout.flush();
}

void Logfile::FlushFile() {
  if (file) file->Stream().flush();
}

bool Logfile::SetPrintToStdout(bool value) {
  const bool previous = print_to_stdout;
  print_to_stdout = value;
  return previous;
}

bool Logfile::SetPrintToLogfile(bool value) {
  const bool previous = print_to_logfile;
  print_to_logfile = value;
  return previous;
}

void ReleaseOutputLock() noexcept {
  try {
    logfile.Flush();
  } catch (...) {
    // A failing flush must not keep the lock.
  }
  logfile.output_mutex.unlock();
}

void LogOnly(const char* text) {
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  if (logfile.PrintToLogfile()) {
    logfile << text << " (" << ZoraxTexts::LOG_NOT_SENT_TO_XBOARD << ")\n";
  }
}

namespace {
const char* const LEVEL_NAMES[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "OFF"};
const char* const LEVEL_WORDS[] = {"trace", "debug", "info", "warn", "error", "fatal", "off"};
}  // namespace

LogLevel ParseLogLevel(const std::string& text) {
  for (int i = 0; i <= static_cast<int>(LogLevel::OFF); ++i) {
    if (text == LEVEL_WORDS[i] || text == LEVEL_NAMES[i]) return static_cast<LogLevel>(i);
  }
  throw std::invalid_argument("Failed to parse loglevel: <" + text + ">");
}

const char* LogLevelName(LogLevel level) {
  return LEVEL_NAMES[static_cast<int>(level)];
}
