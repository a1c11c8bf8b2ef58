/*
 * Implements the helpers that the fuzz targets share. WorkingDirectory creates one temporary
 * directory on its first call and registers its removal at exit. ClearWorkingDirectory,
 * InWorkingDirectory and the targets' file writes all use that one path. Fail prints to standard
 * error and aborts, and the FUZZ_CHECK macro calls it for every failed check.
 */
#include "fuzz/support/fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include "foundation/logfile.h"

namespace ZoraxFuzz {

namespace {

// Stays empty until the first call to WorkingDirectory; RemoveWorkingDirectory relies on the empty
// value to skip removal.
std::string working_directory;

void RemoveWorkingDirectory() {
  if (working_directory.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(working_directory, ignored);
}

}  // namespace

void DisableLog() {
  std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
  logfile.Disable();
}

void DiscardStandardOutput() {
  // Flush both the C++ stream and the C buffer first, so that text already buffered goes to the
  // old output and not to /dev/null once the descriptor is replaced.
  std::cout.flush();
  std::fflush(stdout);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // If /dev/null cannot be opened, standard output is left as it was.
  if (null_fd >= 0) {
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
  }
}

const std::string& WorkingDirectory() {
  if (working_directory.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorax_fuzz_XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern must be a writable string, and it
    // becomes the path.
    if (mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "cannot make " + pattern);
    working_directory = pattern;
    // Registered only once, because later calls skip this branch. atexit handlers run only on a
    // normal exit, so an abort from Fail leaves the directory in place.
    std::atexit(RemoveWorkingDirectory);
  }
  return working_directory;
}

InWorkingDirectory::InWorkingDirectory() : previous(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous < 0 || chdir(WorkingDirectory().c_str()) != 0)
    Fail(__FILE__, __LINE__, "cannot enter " + WorkingDirectory());
}

InWorkingDirectory::~InWorkingDirectory() {
  if (fchdir(previous) != 0) Fail(__FILE__, __LINE__, "cannot return to the directory");
  close(previous);
}

void ClearWorkingDirectory() {
  std::error_code ignored;
  // Errors are ignored: a directory_iterator built with an error code compares equal to the end on
  // failure, so the loop then removes nothing.
  for (const auto& entry : std::filesystem::directory_iterator(WorkingDirectory(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The bytes are flushed at close, so the stream state tested here also reflects errors that
  // happen during that flush.
  return static_cast<bool>(out);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For "a\nb" the lines are "a" and "b". For "a\n" the only line is "a", because the empty piece
  // after a trailing line feed is dropped. "\n" gives one empty line, and an empty text gives no
  // lines.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void Fail(const char* file, int line, const std::string& what) {
  std::cerr << "\nFUZZ_CHECK failed at " << file << ":" << line << ": " << what << std::endl;
  std::abort();
}

}  // namespace ZoraxFuzz
