/*
 * Wraps the two bitbase generators as jobs for the "generate" command. Each job holds a file path,
 * a generator function and a description. The two subclasses only fix the function and the text,
 * and the factory functions return them as owning AbstractJob pointers. Run skips the work when
 * the file exists and turns a generation failure into the job failure that the command reports.
 */
#include <memory>
#include <string>

#include "bitbases/bitbase_generator.h"
#include "foundation/os_dependent.h"

namespace ZoraxGenerator {

namespace {

using ZoraxInterfaces::AbstractJob;

// One file of the "generate" command; skipped when the file exists.
class GenerateBitbaseJob : public AbstractJob {
 public:
  GenerateBitbaseJob(std::string path, void (*generate)(const std::string&),
                     const char* description)
      : path(std::move(path)), generate(generate), description(description) {}

  // Returns true when the file already existed and nothing was generated, and false after a
  // successful generation. The GenerationFailed message becomes the reason of the
  // JobFailedException.
  bool Run() override {
    if (FileExists(path)) return true;
    try {
      generate(path);
    } catch (const GenerationFailed& e) {
      throw JobFailedException(e.message());
    }
    return false;
  }

  std::string GetDescription() const override { return description; }

 private:
  std::string path;
  void (*generate)(const std::string&);
  const char* description;
};

class GenerateTwoPawnsBitbasesJob : public GenerateBitbaseJob {
 public:
  explicit GenerateTwoPawnsBitbasesJob(std::string path)
      : GenerateBitbaseJob(std::move(path), &GenerateTwoPawnsBitbase,
                           "Generating king+pawn vs king+pawn bitbases data file") {}
};

class GenerateRammedPawnBitbasesJob : public GenerateBitbaseJob {
 public:
  explicit GenerateRammedPawnBitbasesJob(std::string path)
      : GenerateBitbaseJob(std::move(path), &GenerateRammedPawnBitbase,
                           "Generating rammed pawn bitbases data file") {}
};

}  // namespace

std::unique_ptr<AbstractJob> CreateGenerateTwoPawnsBitbasesJob(const std::string& path) {
  return std::make_unique<GenerateTwoPawnsBitbasesJob>(path);
}

std::unique_ptr<AbstractJob> CreateGenerateRammedPawnBitbasesJob(const std::string& path) {
  return std::make_unique<GenerateRammedPawnBitbasesJob>(path);
}

}  // namespace ZoraxGenerator
