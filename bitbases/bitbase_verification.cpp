/*
 * Checks each pawn bitbase against the tablebases by enumerating every placement of its men for
 * both sides to move, skipping illegal ones, probing both sources and comparing the signs of their
 * scores. A Verifier carries one pass: its constructor calls handler.Begin, Position handles one
 * placement and reports to the handler, and Finish calls End only when the loops complete. A run
 * stopped early returns Result() without End. The handler decides whether a mismatch or an
 * uncovered position stops the run.
 */
#include "bitbases/bitbase_verification.h"

#include <cstdint>

#include "bitbases/bitbase_position_builder.h"
#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"

namespace ZoraxGenerator {

namespace {

// name is held by reference, so the string must outlive the Verifier; the callers pass ZoraxTexts
// constants.
struct VerifierTexts {
  const std::string& name;
  const char* not_available;
  const char* internal_error;
};

// One verification pass: the handler, the result so far and the board of
// the positions.
class Verifier {
 public:
  Verifier(VerificationHandler& handler, const VerifierTexts& texts)
      : handler(handler), texts(texts) {
    handler.Begin(texts.name);
  }

  // Sets up, probes and compares one position of the loops; a position
  // that is not legal is skipped. false: the run stops and Result() is the
  // verifier's answer. check_raw_outcome: the two-pawn file's outcome from
  // White's view must equal the tablebase's too (squares are then white
  // king, black king, white pawn, black pawn).
  template <int N>
  bool Position(int side, const int (&squares)[N], const int (&codes)[N], bool check_raw_outcome) {
    if (!builder.Set(side, squares, codes)) return true;
    const BOARD& board = builder.Board();

    std::int32_t score_tb = 0;
    // Any answer other than success throws VerificationFailed, which ends the whole verification
    // without Finish, so End is not called.
    switch (ZoraxTablebases::ProbeTablebase(board, score_tb)) {
      case ZoraxTablebases::ptrSuccess:
        break;
      case ZoraxTablebases::ptrDisabled:
        throw VerificationFailed("tablebases not loaded");
      case ZoraxTablebases::ptrNotAvailable:
        throw VerificationFailed(texts.not_available);
      case ZoraxTablebases::ptrLookupQueued:
        throw VerificationFailed(texts.internal_error);
    }

    std::int32_t score_bb = 0;
    // A nonzero answer means the bitbases do not cover the position: if the handler stops, the
    // result is vsSkipped; if it goes on, the run is marked vsFailed and continues.
    if (ZoraxBitbases::ProbeBitbases(board, score_bb) != 0) {
      if (!handler.PositionNotFound(board)) {
        result = vsSkipped;
        return false;
      }
      result = vsFailed;
      return true;
    }

    // Only the signs are compared: a tablebase score of 32600 and a bitbase score of 32691 agree
    // (both wins), while 0 and 32691 disagree.
    bool agree = (score_tb == 0 && score_bb == 0) || (score_tb > 0 && score_bb > 0) ||
                 (score_tb < 0 && score_bb < 0);
    if constexpr (N >= 4) {
      if (agree && check_raw_outcome) {
        // Scores are from the mover's view. Example: Black to move with score_tb < 0 gives (false)
        // == (false), so boWin, because Black losing is a White win.
        const int white_outcome = score_tb == 0                       ? ZoraxBitbases::boDraw
                                  : (score_tb > 0) == (side == WHITE) ? ZoraxBitbases::boWin
                                                                      : ZoraxBitbases::boLoss;
        agree = ZoraxBitbases::ProbeTwoPawnsBitbase(side, squares[0], squares[1], squares[2],
                                                    squares[3]) == white_outcome;
      }
    }
    if (agree) {
      handler.PositionVerified(board);
      return true;
    }
    // The result stays vsFailed even if the handler lets the run continue, so a later Finish still
    // reports failure.
    result = vsFailed;
    return handler.ResultMismatch(board);
  }

  // After the last position.
  int Finish() {
    handler.End(texts.name, result);
    return result;
  }

  int Result() const { return result; }

 private:
  VerificationHandler& handler;
  const VerifierTexts& texts;
  BitbasePositionBuilder builder;
  int result = vsPassed;
};

// Log-only report of the silent handler; answers false (stop).
bool ReportSilently(const char* reason, const BOARD& board) {
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  PrintPiece("Verification failed (reason: ");
  PrintPiece(reason);
  PrintPiece("):\n");
  board.Print(true);
  // Answering false makes the silent handler stop at the first bad position; after
  // PositionNotFound the verifier then returns vsSkipped.
  return false;
}

}  // namespace

int VerifySinglePawnBitbases(VerificationHandler& handler) {
  const VerifierTexts texts{ZoraxTexts::JOB_SINGLE_PAWN, "endgame king+pawn vs king not available",
                            "Internal error: lookup queued"};
  Verifier verifier(handler, texts);
  for (int side = 0; side < 2; ++side) {
    // Pawns are placed only on squares 8..55. Kings try every square, including the pawn's, and
    // Set rejects such overlaps.
    for (int P = 8; P < 56; ++P) {
      for (int K = 0; K < 64; ++K) {
        for (int k = 0; k < 64; ++k) {
          if (!verifier.Position(side, {K, k, P}, {KING, -KING, PAWN}, false)) {
            return verifier.Result();
          }
        }
      }
    }
  }
  return verifier.Finish();
}

int VerifyTwoPawnsBitbases(VerificationHandler& handler) {
  const VerifierTexts texts{ZoraxTexts::JOB_TWO_PAWNS,
                            "endgame king+pawn vs king+pawn not available", "Internal error"};
  Verifier verifier(handler, texts);
  for (int side = 0; side < 2; ++side) {
    for (int P = 8; P < 56; ++P) {
      for (int Q = 8; Q < 56; ++Q) {
        for (int K = 0; K < 64; ++K) {
          for (int k = 0; k < 64; ++k) {
            if (!verifier.Position(side, {K, k, P, Q}, {KING, -KING, PAWN, -PAWN}, true)) {
              return verifier.Result();
            }
          }
        }
      }
    }
  }
  return verifier.Finish();
}

int VerifyRammedPawnBitbases(VerificationHandler& handler) {
  const VerifierTexts texts{ZoraxTexts::JOB_RAMMED_PAWN,
                            "endgame king+pawn+pawn vs king+pawn not available", "Internal error"};
  Verifier verifier(handler, texts);
  for (int side = 0; side < 2; ++side) {
    for (int F = 8; F < 56; ++F) {
      // R stops at 47 so that the opposing pawn on R + 8, directly ahead of it, stays on square 55
      // or lower. F may equal R, and Set rejects that placement.
      for (int R = 8; R < 48; ++R) {
        for (int K = 0; K < 64; ++K) {
          for (int k = 0; k < 64; ++k) {
            if (!verifier.Position(side, {K, k, F, R, R + 8}, {KING, -KING, PAWN, PAWN, -PAWN},
                                   false)) {
              return verifier.Result();
            }
          }
        }
      }
    }
  }
  return verifier.Finish();
}

void SilentVerificationHandler::Begin(const std::string&) {}
void SilentVerificationHandler::End(const std::string&, int) {}
void SilentVerificationHandler::PositionVerified(const BOARD&) {}

bool SilentVerificationHandler::ResultMismatch(const BOARD& board) {
  return ReportSilently("invalid result", board);
}

bool SilentVerificationHandler::PositionNotFound(const BOARD& board) {
  return ReportSilently("position not found", board);
}

}  // namespace ZoraxGenerator
