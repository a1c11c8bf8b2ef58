// The real zorax program on a pseudo-terminal of a given size, as a person
// at a terminal runs it: standard input, output and error are the
// terminal. The terminal neither echoes input nor turns line feeds into
// carriage return and line feed, so the output read back is exactly what the
// program wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interfaces_test_support.h"

namespace InterfacesTest {

class TerminalEngineProcess {
 public:
  TerminalEngineProcess(const std::string& program, const std::string& working_directory, int rows,
                        int columns, const std::vector<std::string>& arguments = {}) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const std::string terminal_name = ptsname(master);
    const int terminal = open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
    if (terminal < 0) return;
    termios attributes{};
    tcgetattr(terminal, &attributes);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(terminal, TCSANOW, &attributes);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(terminal, TIOCSWINSZ, &size);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      // A session of its own with the terminal as controlling terminal.
      setsid();
      ioctl(terminal, TIOCSCTTY, 0);
      dup2(terminal, 0);
      dup2(terminal, 1);
      dup2(terminal, 2);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (chdir(working_directory.c_str()) != 0) _exit(127);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(terminal);
    reader = std::thread([this] { Collect(); });
  }

  ~TerminalEngineProcess() {
    if (pid > 0 && !exited) {
      kill(pid, SIGKILL);
      Wait();
    }
    if (reader.joinable()) reader.join();
    if (master >= 0) close(master);
  }

  TerminalEngineProcess(const TerminalEngineProcess&) = delete;
  TerminalEngineProcess& operator=(const TerminalEngineProcess&) = delete;

  // What a person types.
  void Type(const std::string& text) { WriteAll(master, text); }

  // Waits until the output holds the text that many times (true), or
  // the program ends or a minute passes without it (false).
  bool WaitForOutput(const std::string& text, int occurrences = 1) {
    const auto found = [&] { return Count(Output(), text) >= occurrences; };
    WaitUntil([&] { return found() || HasExited(); });
    // Output still on its way when the program ended.
    if (!found() && exited && reader.joinable()) reader.join();
    return found();
  }

  // The exit status; -1 when the program did not end within a minute or
  // ended by a signal. All output is read when it returns.
  int Wait() {
    if (!exited) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      int raw = 0;
      while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
          kill(pid, SIGKILL);
          waitpid(pid, &raw, 0);
          raw = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      exited = true;
      status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    if (reader.joinable()) reader.join();
    return status;
  }

  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex);
    return output;
  }

  static int Count(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
      ++count;
    return count;
  }

 private:
  bool HasExited() {
    if (exited) return true;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid) return false;
    exited = true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
  }

  // Reads until the program's side of the terminal is closed (EIO).
  void Collect() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(mutex);
      output.append(chunk, static_cast<std::size_t>(n));
    }
  }

  int master = -1;
  pid_t pid = -1;
  bool exited = false;
  int status = -1;
  // Guards output.
  std::mutex mutex;
  std::string output;
  std::thread reader;
};

}  // namespace InterfacesTest
