// Shared helpers of the user-interface tests: temporary directories, capture
// of standard output and of the log, standard input from a pipe, and a
// scripted search algorithm that answers every request at once.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/user_board.h"
#include "foundation/logfile.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/console_protocol.h"
#include "search/abstract_search_alg.h"
#include "search/messages.h"
#include "search/search.h"
#include "search/search_info.h"

namespace InterfacesTest {

inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Writes the whole text to the descriptor; stops early once it is closed.
inline void WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

// A fresh directory under the temporary directory, removed with its files.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = "/tmp/zorax_interfaces_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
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

// The words of a line, split at blanks.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A "hash" size that the machine cannot hold: twice its memory, in whole
// gigabytes ("G").
inline std::string SizeBeyondTheMachine() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  unsigned long long kilobytes = 0;
  while (meminfo >> name >> kilobytes && name != "MemTotal:") meminfo.ignore(256, '\n');
  return std::to_string((2 * kilobytes >> 20) + 1) + "G";
}

// A decimal integer, with a leading minus sign when negative is allowed.
inline bool IsInteger(const std::string& text, bool negative_allowed = false) {
  std::size_t i = negative_allowed && !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A pseudo-terminal pair, both ends closed with the object; a descriptor is
// negative when opening failed.
struct PseudoTerminal {
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
      terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master = -1;
  int terminal = -1;
};

// Sends descriptor 1 to a temporary file while it lives.
class StdoutCapture {
 public:
  StdoutCapture() : file(directory.File("stdout")) {
    std::cout.flush();
    std::fflush(stdout);
    saved = dup(1);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  ~StdoutCapture() {
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string Text() {
    std::cout.flush();
    std::fflush(stdout);
    return ReadFile(file);
  }

 private:
  TempDirectory directory;
  std::string file;
  int saved = -1;
};

// Routes the global log to a fresh file (header only) and restores the
// log's switches afterwards.
class LogCapture {
 public:
  LogCapture() : file(directory.File("log")) {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Close();
    logfile.SetBuffering(false);
    logfile.Open(file);
  }
  ~LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Close();
    logfile.SetBuffering(true);
    logfile.SetPrintToStdout(true);
    logfile.SetPrintToLogfile(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // The text after the header line.
  std::string Text() {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      logfile.FlushFile();
    }
    const std::string text = ReadFile(file);
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
  }

 private:
  TempDirectory directory;
  std::string file;
};

// Standard input read from a pipe while it lives; the test writes lines.
class StdinPipe {
 public:
  StdinPipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    write_end = fds[1];
    ResetInput();
  }
  ~StdinPipe() {
    Close();
    dup2(saved, 0);
    close(saved);
    ResetInput();
  }
  StdinPipe(const StdinPipe&) = delete;
  StdinPipe& operator=(const StdinPipe&) = delete;
  void Write(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = ::write(write_end, text.data() + written, text.size() - written);
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
  }
  // End of input.
  void Close() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }

 private:
  int saved = -1;
  int write_end = -1;
};

// Waits until the condition holds, checking every few milliseconds; gives
// up after a minute (a hang guard, not a timing requirement), or after the
// time given (a deadline of the protocol, such as the engine's move time).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds patience = std::chrono::seconds(60)) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class ScriptedSearchInfo : public ZoraxSearch::SearchInfo {
 public:
  using SearchInfo::SearchInfo;
  std::shared_ptr<SearchInfo> Clone() const override {
    return std::shared_ptr<SearchInfo>(new ScriptedSearchInfo(*this));
  }
  void Apply(const ZoraxSearch::ASA_TO_SD::ExtendedSearchInfoUpdate&) override {}

 private:
  ScriptedSearchInfo(const ScriptedSearchInfo& other) = default;
};

// Answers every full-window request with the score 0 and the requested move
// as principal variation, and refutes every other root move, at once.
class ScriptedSearchAlg : public ZoraxSearch::AbstractSearchAlg {
 public:
  ~ScriptedSearchAlg() override { Stop(); }

  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}

  std::shared_ptr<ZoraxSearch::SearchInfo> StartSearch(
      const ZoraxSearch::SearchRequest& request, const UserBoard& game,
      const ZoraxSearch::RootMoveList& root_moves) override {
    auto channels = communication;
    thread = std::thread([this, channels] { Serve(*channels); });
    searches.fetch_add(1);
    return std::make_shared<ScriptedSearchInfo>(request, game, root_moves);
  }

  void Stop() override {
    if (thread.joinable()) thread.join();
  }

  // Searches started and requests answered so far.
  std::atomic<int> searches{0};
  std::atomic<int> requests{0};

 private:
  void Serve(ZoraxSearch::Communication_SearchDriver_AbstractSearchAlg& channels) {
    using namespace ZoraxSearch;
    for (;;) {
      const TaggedMessage message = channels.to_algorithm.Receive();
      if (message.id == SD_TO_ASA::SHUTDOWN) return;
      requests.fetch_add(1);
      if (message.id == SD_TO_ASA::START_FULL_WINDOW_SEARCH) {
        auto* request = static_cast<FullWindowSearchRequest*>(message.payload);
        channels.to_driver.Post(ASA_TO_SD::STANDARD_SEARCH_FINISHED,
                                new StandardSearchResult{request->request_id, 0, {request->move}});
        delete request;
      } else {
        auto* request = static_cast<RefutationSearchRequest*>(message.payload);
        channels.to_driver.Post(ASA_TO_SD::REFUTATION_SEARCH_FINISHED,
                                new RefutationSearchResult{request->request_id, true, {}});
        delete request;
      }
    }
  }

  std::thread thread;
};

// A game context on the console protocol (or the one given) and the
// scripted algorithm.
inline std::unique_ptr<ZoraxInterfaces::GameContext> MakeContext(
    std::unique_ptr<ZoraxInterfaces::BasicProtocol> protocol =
        std::make_unique<ZoraxInterfaces::ConsoleProtocol>()) {
  return std::make_unique<ZoraxInterfaces::GameContext>(std::move(protocol),
                                                        std::make_unique<ScriptedSearchAlg>());
}

}  // namespace InterfacesTest
