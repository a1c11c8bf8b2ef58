// The verifiers that check each pawn bitbase against the tablebases,
// position by position, and the jobs that the "verify" command runs.
#pragma once

#include <memory>
#include <string>

#include "bitbases/abstract_job.h"
#include "foundation/exceptions.h"

class BOARD;

namespace ZoraxGenerator {

// Results of a verifier and status values of VerificationHandler::End.
enum VerificationStatus { vsFailed = 0, vsPassed = 1, vsSkipped = 2 };

// Decides what happens at each event of a verification.
class VerificationHandler {
 public:
  virtual ~VerificationHandler() = default;
  virtual void Begin(const std::string& name) = 0;
  // Called by the verifier only when its loops ran to their end.
  virtual void End(const std::string& name, int status) = 0;
  virtual void PositionVerified(const BOARD& board) = 0;
  // Bitbase and tablebase disagree. true: go on with the next position;
  // false: stop.
  virtual bool ResultMismatch(const BOARD& board) = 0;
  // The bitbases do not cover the position. true: go on; false: stop.
  virtual bool PositionNotFound(const BOARD& board) = 0;
};

// Prints nothing but the first bad position, to the log, and stops there.
class SilentVerificationHandler : public VerificationHandler {
 public:
  void Begin(const std::string& name) override;
  void End(const std::string& name, int status) override;
  void PositionVerified(const BOARD& board) override;
  bool ResultMismatch(const BOARD& board) override;
  bool PositionNotFound(const BOARD& board) override;
};

class VerificationFailed : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};

// Each sets up every legal position of its bitbase's class, probes the
// tablebases and the bitbases and compares them. vsPassed: every position
// agreed; vsFailed: a disagreement was found; vsSkipped: the run stopped at
// a position that the bitbases do not cover. Throws VerificationFailed when
// the tablebases cannot answer.
int VerifySinglePawnBitbases(VerificationHandler& handler);
int VerifyTwoPawnsBitbases(VerificationHandler& handler);
int VerifyRammedPawnBitbases(VerificationHandler& handler);

// The jobs of the "verify" command; their description is the bitbase's name
// ("single_pawn", "two_pawns", "rammed_pawn"). Run verifies with the
// handler that prints the progress line and logs the first bad position; it
// answers true unless a disagreement was found. A VerificationFailed leaves
// Run as AbstractJob::JobFailedException with its message.
std::unique_ptr<ZoraxInterfaces::AbstractJob> CreateVerifySinglePawnBitbasesJob();
std::unique_ptr<ZoraxInterfaces::AbstractJob> CreateVerifyTwoPawnsBitbasesJob();
std::unique_ptr<ZoraxInterfaces::AbstractJob> CreateVerifyRammedPawnBitbasesJob();

}  // namespace ZoraxGenerator
