#include "interfaces/commands/bitbase_job_commands.h"

#include <filesystem>
#include <vector>

#include "bitbases/bitbase_generator.h"
#include "bitbases/bitbase_verification.h"
#include "bitbases/pawn_bitbases.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "foundation/timers.h"
#include "interfaces/game_context.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

// The job list split into words: blanks, tabs and line ends separate; a part
// in double or single quotes, square brackets or braces stays one word, and
// only the brackets stay in it.
std::vector<std::string> SplitJobList(const std::string& list, const std::string& line) {
  try {
    return ZoraxUtils::tokenize(list, T::WHITESPACE, "\"'[{", "\"']}", "[]");
  } catch (const ZoraxUtils::tokenize_exception&) {
    throw ErrorCommand(true, T::ERR_TOKENIZE_INPUT, line);
  }
}

// Whether a file lies at path whose size is not the expected one (a file
// that cannot be measured counts as such).
bool HasWrongSize(const std::string& path, std::uint64_t expected) {
  if (!FileExists(path)) return false;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error || size != expected;
}

}  // namespace

// --- generate ---

Command_Generate::Command_Generate(std::string name, std::string arguments)
    : Command(std::move(name)), arguments(std::move(arguments)) {}

Command_Generate::~Command_Generate() = default;

void Command_Generate::Parse(const std::string& word) {
  if (word == T::JOB_SINGLE_PAWN) {
    throw ErrorCommand(true, "Support for single pawn bitbase generation disabled", name);
  } else if (word == T::JOB_TWO_PAWNS) {
    const std::string path = ZoraxBitbases::BitbaseFilePath(T::TWO_PAWNS_BITBASE_FILE);
    jobs.push_back({ZoraxGenerator::CreateGenerateTwoPawnsBitbasesJob(path), path,
                    ZoraxBitbases::TWO_PAWNS_FILE_SIZE});
  } else if (word == T::JOB_RAMMED_PAWN) {
    const std::string path = ZoraxBitbases::BitbaseFilePath(T::RAMMED_PAWN_BITBASE_FILE);
    jobs.push_back({ZoraxGenerator::CreateGenerateRammedPawnBitbasesJob(path), path,
                    ZoraxBitbases::RAMMED_PAWN_FILE_SIZE});
  } else if (StartsWith(word, T::JOB_GENERIC)) {
    throw ErrorCommand(true, "Support for generic bitbase generation disabled", name);
  } else {
    throw ErrorCommand(true, "Could not parse generation job description '" + word + "'", name);
  }
}

void Command_Generate::Execute(GameContext& context) {
  // Parsing, once: every word before the first job runs.
  if (!checked) {
    if (!arguments.empty()) {
      if (context.mode != FORCE) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
      const std::string& list = arguments == T::JOB_ALL ? T::JOB_TWO_PAWNS_RAMMED_PAWN : arguments;
      for (const std::string& word : SplitJobList(list, name)) Parse(word);
    }
    checked = true;
  }
  // The whole run is one message: nothing else prints meanwhile.
  OutputLock lock;
  // 1. The list of jobs.
  if (jobs.empty()) {
    PrintPiece("List of available generation jobs:\n");
    PrintPiece(T::JOB_TWO_PAWNS_RAMMED_PAWN);
    PrintPiece("\n");
    done = true;
    return;
  }
  // 2. Each job from the front; it is destroyed after its run.
  while (!jobs.empty()) {
    const Job job = std::move(jobs.front());
    jobs.pop_front();
    Stopwatch watch;
    PrintPiece(job.job->GetDescription());
    PrintPiece("...");
    logfile.Flush();
    // A file that is no bitbase file would be kept as if it were one and
    // then fail to load: say so and stop instead.
    if (HasWrongSize(job.path, job.file_size)) {
      PrintPiece("failed\n");
      throw ErrorCommand(true,
                         "file '" + job.path + "' already exists and is not of the size " +
                             ToString(job.file_size) + " bytes; remove it to generate it again",
                         name);
    }
    bool skipped = false;
    try {
      skipped = job.job->Run();
    } catch (const AbstractJob::JobFailedException& e) {
      PrintPiece("failed\n");
      throw ErrorCommand(true, e.message(), name);
    }
    if (skipped) {
      PrintPiece("skipped (file already exists)\n");
    } else {
      PrintPiece("done (");
      PrintPiece(static_cast<double>(watch.ElapsedMilliseconds()) / 1000);
      PrintPiece(" sec)\n");
    }
  }
  // 3. The new files replace the mapped ones.
  LogOnly("Generation finished. Reloading bitbases.");
  ZoraxBitbases::ReloadBitbases();
  // 4.
  done = true;
}

// --- verify ---

Command_Verify::Command_Verify(std::string name, std::string arguments)
    : Command(std::move(name)), arguments(std::move(arguments)) {}

Command_Verify::~Command_Verify() = default;

void Command_Verify::Parse(const std::string& word) {
  if (word == T::JOB_SINGLE_PAWN) {
    jobs.push_back(ZoraxGenerator::CreateVerifySinglePawnBitbasesJob());
  } else if (word == T::JOB_TWO_PAWNS) {
    jobs.push_back(ZoraxGenerator::CreateVerifyTwoPawnsBitbasesJob());
  } else if (word == T::JOB_RAMMED_PAWN) {
    jobs.push_back(ZoraxGenerator::CreateVerifyRammedPawnBitbasesJob());
  } else if (StartsWith(word, T::JOB_GENERIC)) {
    throw ErrorCommand(true, "Generic bitbases verification not supported", name);
  } else {
    throw ErrorCommand(true, "Could not parse verify job description '" + word + "'", name);
  }
}

void Command_Verify::Execute(GameContext& context) {
  // Parsing, once: every word before the first job runs.
  if (!checked) {
    if (!arguments.empty()) {
      if (context.mode != FORCE) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
      const std::string& list = arguments == T::JOB_ALL ? T::JOB_SINGLE_TWO_RAMMED : arguments;
      for (const std::string& word : SplitJobList(list, name)) Parse(word);
    }
    checked = true;
  }
  OutputLock lock;
  // 1. The list of jobs.
  if (jobs.empty()) {
    PrintPiece("List of available verification jobs:\n");
    PrintPiece(T::JOB_SINGLE_TWO_RAMMED);
    PrintPiece("\n");
    done = true;
    return;
  }
  // 2. Each job reports its own progress line; its answer is not needed.
  Stopwatch watch;
  while (!jobs.empty()) {
    const std::unique_ptr<AbstractJob> job = std::move(jobs.front());
    jobs.pop_front();
    try {
      job->Run();
    } catch (const AbstractJob::JobFailedException& e) {
      PrintPiece("failed\n");
      throw ErrorCommand(true, e.message(), name);
    }
  }
  PrintLogOnlyMessage("Verification finished (", watch.ElapsedMilliseconds(), "ms total).\n");
  // 3.
  done = true;
}

}  // namespace ZoraxInterfaces
