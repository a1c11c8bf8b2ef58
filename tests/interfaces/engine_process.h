// The real zorax program, started as a front end starts it: from a copy in
// a temporary directory (the program reads its bitbase files beside
// itself), with pipes for standard input, output and error.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "interfaces_test_support.h"

namespace InterfacesTest {

// Where the build put the programs.
inline std::string BuiltProgram(const std::string& name) {
  return std::string(ZORAX_BINARY_DIR) + "/programs/" + name;
}

// Copies the program into the directory and returns the copy's path.
inline std::string CopyProgram(const std::string& name, const TempDirectory& directory) {
  const std::string copy = directory.File(name);
  std::filesystem::copy_file(BuiltProgram(name), copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return copy;
}

class EngineProcess {
 public:
  // Starts the program in the working directory with the arguments.
  // Standard input is the given descriptor when it is not negative, else a
  // pipe of this object.
  EngineProcess(const std::string& program, const std::string& working_directory,
                int input_descriptor = -1, const std::vector<std::string>& arguments = {}) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int in[2] = {-1, -1};
    int out[2];
    int err[2];
    if (input_descriptor < 0 && pipe(in) != 0) return;
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(input_descriptor < 0 ? in[0] : input_descriptor, 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (chdir(working_directory.c_str()) != 0) _exit(127);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (input_descriptor < 0) {
      close(in[0]);
      input = in[1];
    }
    close(out[1]);
    close(err[1]);
    readers.emplace_back([this, fd = out[0]] { Collect(fd, output); });
    readers.emplace_back([this, fd = err[0]] { Collect(fd, errors); });
  }

  ~EngineProcess() {
    CloseInput();
    if (pid > 0 && !exited) {
      kill(pid, SIGKILL);
      Wait();
    }
    for (std::thread& reader : readers)
      if (reader.joinable()) reader.join();
  }

  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  void Send(const std::string& text) { WriteAll(input, text); }

  // End of input.
  void CloseInput() {
    if (input >= 0) close(input);
    input = -1;
  }

  // Waits until standard output holds the text (true), or the program ends
  // or a minute passes without it (false).
  bool WaitForOutput(const std::string& text) {
    return WaitUntil([&] { return Output().find(text) != std::string::npos || HasExited(); }) &&
           Output().find(text) != std::string::npos;
  }

  // The exit status; -1 when the program did not end within a minute or
  // ended by a signal.
  int Wait() {
    if (exited) return status;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        exited = true;
        status = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    exited = true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (std::thread& reader : readers)
      if (reader.joinable()) reader.join();
    return status;
  }

  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex);
    return output;
  }
  std::string Errors() {
    std::lock_guard<std::mutex> lock(mutex);
    return errors;
  }
  pid_t Pid() const { return pid; }

  // When standard output first held the text at or after `from`: the moment
  // the chunk that completed it was read; nullopt while it has not come.
  std::optional<std::chrono::steady_clock::time_point> TimeOfOutput(const std::string& text,
                                                                    std::size_t from = 0) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::size_t at = output.find(text, from);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = at + text.size();
    for (const auto& [size, when] : output_chunks)
      if (size >= end) return when;
    return std::nullopt;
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

  void Collect(int fd, std::string& into) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      const auto now = std::chrono::steady_clock::now();
      std::lock_guard<std::mutex> lock(mutex);
      into.append(chunk, static_cast<std::size_t>(n));
      if (&into == &output) output_chunks.emplace_back(output.size(), now);
    }
    close(fd);
  }

  pid_t pid = -1;
  int input = -1;
  bool exited = false;
  int status = -1;
  // Guards output, output_chunks and errors.
  std::mutex mutex;
  std::string output;
  // The size of the output after each chunk read, and when it was read.
  std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> output_chunks;
  std::string errors;
  std::vector<std::thread> readers;
};

}  // namespace InterfacesTest
