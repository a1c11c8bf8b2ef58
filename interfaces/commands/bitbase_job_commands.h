// Commands that generate the bitbase files from the tablebases ("generate")
// and check the loaded bitbases against the tablebases ("verify"). Without a
// job name both list their jobs; with names they run only in force mode.
// All names are parsed before the first job runs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "bitbases/abstract_job.h"
#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_Generate : public Command {
 public:
  Command_Generate(std::string name, std::string arguments);
  ~Command_Generate() override;
  void Execute(GameContext& context) override;
  const std::string& Jobs() const { return arguments; }

 private:
  // A queued generation with the file it writes.
  struct Job {
    std::unique_ptr<AbstractJob> job;
    std::string path;
    std::uint64_t file_size;
  };
  void Parse(const std::string& word);

  std::string arguments;
  std::deque<Job> jobs;
  bool checked = false;
};

class Command_Verify : public Command {
 public:
  Command_Verify(std::string name, std::string arguments);
  ~Command_Verify() override;
  void Execute(GameContext& context) override;
  const std::string& Jobs() const { return arguments; }

 private:
  void Parse(const std::string& word);

  std::string arguments;
  std::deque<std::unique_ptr<AbstractJob>> jobs;
  bool checked = false;
};

}  // namespace ZoraxInterfaces
