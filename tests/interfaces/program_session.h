// Whole sessions with a copy of the zorax program in a temporary directory,
// under the XBoard protocol (no prompts): the lines are sent after "xboard",
// the session ends with "ping" and its "pong", and standard output between
// the two is the answer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_process.h"
#include "interfaces_test_support.h"

namespace InterfacesTest {

class ProgramSession {
 public:
  ProgramSession() : program(CopyProgram("zorax", directory)) {}

  // Standard output after the handshake for the lines; waits up to a minute
  // per step of patience for the end of the session.
  std::string Run(const std::string& lines, int patience = 1) {
    EngineProcess engine(program, directory.Path());
    engine.Send("xboard\n" + lines + "ping 99\n");
    bool answered = engine.WaitForOutput(PONG);
    for (int minute = 1; minute < patience && !answered; ++minute)
      answered = engine.WaitForOutput(PONG);
    EXPECT_TRUE(answered) << engine.Output();
    engine.Send("quit\n");
    EXPECT_EQ(engine.Wait(), 0);
    errors = engine.Errors();
    std::string out = engine.Output();
    // The console prompt printed before "xboard" arrived.
    const std::string prompt = " \rWhite 1> \n";
    EXPECT_EQ(out.rfind(prompt, 0), 0u) << out;
    out.erase(0, prompt.size());
    const std::size_t pong = out.rfind(PONG);
    EXPECT_EQ(pong, out.size() - PONG.size()) << out;
    return pong == std::string::npos ? out : out.substr(0, pong);
  }

  std::string File(const std::string& name) const { return directory.File(name); }
  const std::string& Directory() const { return directory.Path(); }
  const std::string& Program() const { return program; }
  const std::string& Errors() const { return errors; }

 private:
  const std::string PONG = "pong 99\n";
  TempDirectory directory;
  std::string program;
  std::string errors;
};

}  // namespace InterfacesTest
