/*
 * Connects the engine's tablebase interface to the Nalimov tables. InitTablebases opens them and
 * sets the shared tablebases_loaded flag, and turns a library exception into TB_Exception. Both
 * probes read that flag and skip positions with castling rights or an en-passant square before
 * asking the library. NalimovInitializer narrows the 64-bit cache size to 32 bits before it calls
 * InitTablebases.
 */
#include "bitbases/zorax_tablebases.h"

#include <cstdlib>

#include "bitbases/nalimov_tablebases.h"
#include "board/board.h"
#include "foundation/logfile.h"

namespace ZoraxTablebases {

bool tablebases_loaded = false;

namespace {

class NalimovInitializer : public Initializer {
 public:
  int Initialize(const std::string& path, std::uint64_t cache_size) override {
    const std::int32_t size = static_cast<std::int32_t>(cache_size);
    // The round trip catches sizes the cast cannot hold even when the result is not negative: with
    // the usual two's-complement conversion, 4294967301 becomes 5, which does not convert back to
    // the request.
    if (size < 0 || static_cast<std::uint64_t>(size) != cache_size) {
      LogOnly(
          "NalimovInitializer: Cannot allocate the requested memory, because of an integer "
          "overflow. Allocating maximum memory instead.");
      return InitTablebases(path, 2147483647);
    }
    return InitTablebases(path, size);
  }
};

}  // namespace

int InitTablebases(const std::string& path, std::int32_t cache_size) {
  try {
    const int result = NalimovTablebases::Initialize(path, cache_size);
    // Set only after Initialize returns, so a throw leaves the flag as it was.
    tablebases_loaded = true;
    return result;
  } catch (const NalimovTablebases::NalimovException& e) {
    throw TB_Exception("Could not initialize Nalimov tablebases.\nReason: " + e.message());
  }
}

ProbeResult ProbeTablebase(const BOARD& board, std::int32_t& score) {
  if (!tablebases_loaded) return ptrDisabled;
  const PlyRecord& ply = board.Current();
  if (ply.en_passant_square != 0 || ply.castling != 0) return ptrNotAvailable;
  return NalimovTablebases::Probe(board, score) ? ptrSuccess : ptrNotAvailable;
}

bool ProbeTablebaseFarFromMate(const BOARD& board) {
  if (!tablebases_loaded) return false;
  const PlyRecord& ply = board.Current();
  if (ply.en_passant_square != 0 || ply.castling != 0) return false;
  std::int32_t score;
  if (!NalimovTablebases::Probe(board, score)) return false;
  return 32767 - std::abs(score) > 29;
}

std::unique_ptr<Initializer> CreateNalimovInitializer() {
  return std::make_unique<NalimovInitializer>();
}

}  // namespace ZoraxTablebases
