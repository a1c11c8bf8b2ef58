// Shared pieces of the fuzz targets: silent output, a private temporary
// working directory, a failure check that reaches libFuzzer, and small input
// helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZoraxFuzz {

// Stops the log (closed, nothing buffered), so that a run of millions of
// inputs keeps no text in memory. Call once, from LLVMFuzzerInitialize.
void DisableLog();

// Sends standard output to /dev/null, for targets whose code under test
// prints replies and warnings; libFuzzer writes to standard error.
void DiscardStandardOutput();

// A fresh directory under $TMPDIR (else /tmp), made on the first call and
// removed with its contents at a normal exit. Its path.
const std::string& WorkingDirectory();

// Makes WorkingDirectory() the current directory for its lifetime; the
// directory before is restored, so that libFuzzer's relative paths (corpus,
// artifacts) keep their meaning between inputs.
class InWorkingDirectory {
 public:
  InWorkingDirectory();
  ~InWorkingDirectory();
  InWorkingDirectory(const InWorkingDirectory&) = delete;
  InWorkingDirectory& operator=(const InWorkingDirectory&) = delete;

 private:
  int previous = -1;
};

// Empties the working directory (files the previous input left behind).
void ClearWorkingDirectory();

// Writes the bytes as the file at path (replacing it); false on failure.
bool WriteFile(const std::string& path, std::string_view bytes);

// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text split at line feeds ("\r" before a line feed stays in the line).
std::vector<std::string> SplitLines(std::string_view text);

// Reports a broken invariant on standard error and aborts, which libFuzzer
// records as a crash with this input.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

}  // namespace ZoraxFuzz

#define FUZZ_CHECK(condition, what)                                  \
  do {                                                               \
    if (!(condition)) ::ZoraxFuzz::Fail(__FILE__, __LINE__, (what)); \
  } while (false)
