#include <cstdint>
#include <memory>
#include <string>

#include "bitbases/bitbase_verification.h"
#include "board/board.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"

namespace ZoraxGenerator {

namespace {

using ZoraxInterfaces::AbstractJob;

// The handler of the "verify" command: one progress line on the console and
// in the log ("Verifying bitbase '<name>'..." completed by the result), the
// first bad position in full in the log; it stops at that position.
class DefaultVerificationHandler : public VerificationHandler {
 public:
  explicit DefaultVerificationHandler(std::string name) : name(std::move(name)) {}

  void Begin(const std::string& bitbase) override {
    count = 0;
    name = bitbase;
    Print("Verifying bitbase '", name, "'...");
  }

  void End(const std::string&, int status) override {
    if (status == vsPassed) {
      Print("passed (", count, " positions)\n");
    } else if (status == vsSkipped) {
      Print("skipped\n");
    } else {
      Print("failed\n");
    }
  }

  void PositionVerified(const BOARD&) override { ++count; }

  bool ResultMismatch(const BOARD& board) override {
    Report("Result mismatch.\n", board);
    End(name, vsFailed);
    return false;
  }

  bool PositionNotFound(const BOARD& board) override {
    Report("Position not found.\n", board);
    End(name, vsSkipped);
    return false;
  }

  // No caller yet: a run stopped from outside.
  void Aborted() { Print("aborted\n"); }

 private:
  // The first bad position, to the log only, as one message.
  void Report(const char* reason, const BOARD& board) {
    OutputLock lock;
    PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
    PrintPiece("Error in ");
    PrintPiece(name);
    PrintPiece(" bitbase.\n");
    PrintPiece(reason);
    board.Print(true);
    PrintPiece(board.GetFEN());
    PrintPiece("\n");
  }

  std::uint64_t count = 0;  // positions verified since Begin
  std::string name;
};

class VerifyBitbasesJob : public AbstractJob {
 public:
  bool Run() override {
    DefaultVerificationHandler handler("");
    try {
      return Verify(handler) != vsFailed;
    } catch (const VerificationFailed& e) {
      throw JobFailedException(e.message());
    }
  }

 protected:
  virtual int Verify(VerificationHandler& handler) = 0;
};

class VerifySinglePawnBitbasesJob : public VerifyBitbasesJob {
 public:
  std::string GetDescription() const override { return ZoraxTexts::JOB_SINGLE_PAWN; }

 protected:
  int Verify(VerificationHandler& handler) override { return VerifySinglePawnBitbases(handler); }
};

class VerifyTwoPawnsBitbasesJob : public VerifyBitbasesJob {
 public:
  std::string GetDescription() const override { return ZoraxTexts::JOB_TWO_PAWNS; }

 protected:
  int Verify(VerificationHandler& handler) override { return VerifyTwoPawnsBitbases(handler); }
};

class VerifyRammedPawnBitbasesJob : public VerifyBitbasesJob {
 public:
  std::string GetDescription() const override { return ZoraxTexts::JOB_RAMMED_PAWN; }

 protected:
  int Verify(VerificationHandler& handler) override { return VerifyRammedPawnBitbases(handler); }
};

}  // namespace

std::unique_ptr<AbstractJob> CreateVerifySinglePawnBitbasesJob() {
  return std::make_unique<VerifySinglePawnBitbasesJob>();
}

std::unique_ptr<AbstractJob> CreateVerifyTwoPawnsBitbasesJob() {
  return std::make_unique<VerifyTwoPawnsBitbasesJob>();
}

std::unique_ptr<AbstractJob> CreateVerifyRammedPawnBitbasesJob() {
  return std::make_unique<VerifyRammedPawnBitbasesJob>();
}

}  // namespace ZoraxGenerator
