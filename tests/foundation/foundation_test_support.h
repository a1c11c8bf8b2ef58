// Temporary files and standard-output capture for the foundation tests.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "foundation/logfile.h"

namespace FoundationTest {

// A fresh directory under the temporary directory, removed with its files.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = "/tmp/zorax_foundation_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDirectory() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sends descriptor 1 to an anonymous temporary file while it lives; Text()
// returns what was written so far. The file has no name (std::tmpfile), so
// nothing stays behind, not even when a child process ends with _exit.
class StdoutCapture {
 public:
  StdoutCapture() : file(std::tmpfile()) {
    std::cout.flush();
    std::fflush(stdout);
    if (file == nullptr) return;
    saved = dup(1);
    dup2(fileno(file), 1);
  }
  ~StdoutCapture() {
    Restore();
    if (file != nullptr) std::fclose(file);
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string Text() {
    std::cout.flush();
    std::fflush(stdout);
    std::string text;
    if (file == nullptr) return text;
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t n; (n = pread(fileno(file), buffer, sizeof buffer, offset)) > 0; offset += n)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
  void Restore() {
    if (saved < 0) return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    saved = -1;
  }

 private:
  std::FILE* file;
  int saved = -1;
};

// Whether the text has the form of "%c %Z" in the classic locale, such as
// "Tue Mar  5 14:03:09 2024 UTC".
inline bool IsClassicDateTimeText(const std::string& text) {
  std::tm parts{};
  const char* rest = strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &parts);
  return rest != nullptr && rest[0] == ' ' && rest[1] != '\0' && text.compare(3, 1, " ") == 0;
}

// Opens the global Logfile on a new file that holds only its header: text
// that earlier code left in the buffer is discarded first.
inline void OpenFreshGlobalLog(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
  logfile.Close();
  logfile.SetBuffering(false);
  logfile.Open(path);
  logfile.SetBuffering(true);
}

}  // namespace FoundationTest
