#include "bitbases/bitbase_generator.h"

#include <cstdint>

#include "bitbases/bitbase_output_file.h"
#include "bitbases/bitbase_position_builder.h"
#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"

namespace ZoraxGenerator {

namespace {

using ZoraxTablebases::ProbeResult;

// Probes the sample position with White and then with Black to move; every
// failure is thrown before any file is touched.
template <int N>
void CheckSample(const int (&squares)[N], const int (&codes)[N], const char* not_available) {
  BitbasePositionBuilder builder;
  for (int side : {WHITE, BLACK}) {
    const bool legal = builder.Set(side, squares, codes);
    CHECKED_ASSERT(legal, "sample position is not legal");
    std::int32_t score;
    switch (ZoraxTablebases::ProbeTablebase(builder.Board(), score)) {
      case ZoraxTablebases::ptrSuccess:
        break;
      case ZoraxTablebases::ptrDisabled:
        throw GenerationFailed("tablebases not loaded");
      case ZoraxTablebases::ptrNotAvailable:
        throw GenerationFailed(not_available);
      case ZoraxTablebases::ptrLookupQueued:
        throw GenerationFailed("internal error: lookup queued");
    }
  }
}

// The tablebase score of a position of the loops. log_corruption: the
// position is logged before "Tablebase corruption detected" is thrown.
std::int32_t ProbeForGeneration(const BOARD& board, bool log_corruption) {
  std::int32_t score = 0;
  switch (ZoraxTablebases::ProbeTablebase(board, score)) {
    case ZoraxTablebases::ptrSuccess:
      break;
    case ZoraxTablebases::ptrDisabled:
      throw GenerationFailed("Internal error: returned ptrDisabled");
    case ZoraxTablebases::ptrNotAvailable:
      if (log_corruption) {
        OutputLock lock;
        PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
        PrintPiece("Corrupted position found:\n");
        board.Print(false);
      }
      throw GenerationFailed("Tablebase corruption detected");
    case ZoraxTablebases::ptrLookupQueued:
      throw GenerationFailed("Internal error: lookup queued");
  }
  return score;
}

}  // namespace

void GenerateTwoPawnsBitbase(const std::string& path) {
  CheckSample({E1, E2, E8, E7}, {KING, PAWN, -KING, -PAWN},
              "endgame king+pawn vs king+pawn not available");

  BitbaseOutputFile file(path, ZoraxBitbases::TWO_PAWNS_FILE_SIZE);
  std::uint8_t* const data = file.Data();
  BitbasePositionBuilder builder;
  // White is to move and P is White's pawn (files a-d): the probe normalises
  // every other position to one of these.
  for (int r = 1; r <= 6; ++r) {
    for (int f = 0; f < 4; ++f) {
      const int P = 8 * r + f;
      for (int Q = 8; Q < 56; ++Q) {
        for (int K = 0; K < 64; ++K) {
          for (int k = 0; k < 64; ++k) {
            if (!builder.Set(WHITE, {K, k, P, Q}, {KING, -KING, PAWN, -PAWN})) continue;
            const std::int32_t s = ProbeForGeneration(builder.Board(), false);
            const unsigned v = s > 0   ? ZoraxBitbases::boWin
                               : s < 0 ? ZoraxBitbases::boLoss
                                       : ZoraxBitbases::boDraw;
            const std::uint64_t offset =
                (4 * (r - 1) + f) * 49152ull + (Q - 8) * 1024ull + K * 16ull + (k & 15);
            data[offset] |= static_cast<std::uint8_t>(v << (2 * (k >> 4)));
          }
        }
      }
    }
  }
  file.Commit();
}

void GenerateRammedPawnBitbase(const std::string& path) {
  CheckSample({E1, E2, D2, E8, E7}, {KING, PAWN, PAWN, -KING, -PAWN},
              "endgame king+pawn+pawn vs king+pawn not available");

  BitbaseOutputFile file(path, ZoraxBitbases::RAMMED_PAWN_FILE_SIZE);
  std::uint8_t* const data = file.Data();
  BitbasePositionBuilder builder;
  // White is the strong side: R its rammed pawn (files a-d) with Black's pawn
  // on R + 8, F its free pawn; both sides to move share a byte.
  for (int s = 0; s < 2; ++s) {
    for (int F = 8; F < 56; ++F) {
      for (int r = 1; r <= 5; ++r) {
        for (int f = 0; f < 4; ++f) {
          const int R = 8 * r + f;
          for (int K = 0; K < 64; ++K) {
            for (int k = 0; k < 64; ++k) {
              if (!builder.Set(s, {K, k, F, R, R + 8}, {KING, -KING, PAWN, PAWN, -PAWN})) continue;
              const std::int32_t t = ProbeForGeneration(builder.Board(), true);
              // Outcome for White from the side to move's score.
              const std::int32_t white_score = s == WHITE ? t : -t;
              const unsigned v = white_score > 0   ? ZoraxBitbases::boWin
                                 : white_score < 0 ? ZoraxBitbases::boLoss
                                                   : ZoraxBitbases::boDraw;
              const std::uint64_t offset =
                  (4 * (r - 1) + f) * 98304ull + (F - 8) * 2048ull + K * 32ull + (k & 31);
              data[offset] |= static_cast<std::uint8_t>(v << (4 * (k >> 5) + 2 * s));
            }
          }
        }
      }
    }
  }
  file.Commit();
}

}  // namespace ZoraxGenerator
