// The generator of the two bitbase files "kp_kp.obb" and "kpp_kp_ram.obb"
// from the tablebases (file formats in pawn_bitbases.h), and the jobs that
// the "generate" command runs.
#pragma once

#include <memory>
#include <string>

#include "bitbases/abstract_job.h"
#include "foundation/exceptions.h"

namespace ZoraxGenerator {

class GenerationFailed : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};

// Each writes its file at path from the tablebases; throws GenerationFailed.
// The file is written under a temporary name in the same directory and
// renamed to path only when it is complete: a generation that fails or is
// interrupted never leaves a file at path (an earlier file there stays).
void GenerateTwoPawnsBitbase(const std::string& path);
void GenerateRammedPawnBitbase(const std::string& path);

// The jobs of the "generate" command. Run: true (nothing done) when the file
// already exists, false after generating it; a GenerationFailed leaves Run
// as AbstractJob::JobFailedException with its message.
std::unique_ptr<ZoraxInterfaces::AbstractJob> CreateGenerateTwoPawnsBitbasesJob(
    const std::string& path);
std::unique_ptr<ZoraxInterfaces::AbstractJob> CreateGenerateRammedPawnBitbasesJob(
    const std::string& path);

}  // namespace ZoraxGenerator
