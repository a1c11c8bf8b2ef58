// Exact results of small pawn endings and the rule for king and queen
// against a lone king: the compiled-in king and pawn against king table and
// the two optional files "kp_kp.obb" and "kpp_kp_ram.obb" beside the
// executable, mapped read-only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/exceptions.h"

class BOARD;

namespace ZoraxBitbases {

class CouldNotOpenFileException : public ZoraxException {
 public:
  explicit CouldNotOpenFileException(const std::string& path)
      : ZoraxException("Could not open file '" + path + "'") {}
};

// "kp_kp.obb": 24 blocks (pawn rank 1..6, file 0..3) of 48 opponent-pawn
// rows of 64 king rows of 16 bytes, four 2-bit outcomes per byte; the side
// to move normalised to White (and its pawn to files a-d).
constexpr std::uint64_t TWO_PAWNS_FILE_SIZE = 24ull * 48 * 64 * 16;
static_assert(TWO_PAWNS_FILE_SIZE == 1179648, "kp_kp.obb size");
// "kpp_kp_ram.obb": 20 blocks (rammed pawn rank 1..5, file 0..3) of 48
// free-pawn rows of 64 king rows of 32 bytes; both sides to move, seen from
// the side with two pawns.
constexpr std::uint64_t RAMMED_PAWN_FILE_SIZE = 20ull * 48 * 64 * 32;
static_assert(RAMMED_PAWN_FILE_SIZE == 1966080, "kpp_kp_ram.obb size");

// Outcome codes of both files.
enum BitbaseOutcome { boDraw = 0, boLoss = 1, boWin = 3 };

// First bytes of the mapped files; null while a file is not loaded. Changed
// only by the loaders, which run between searches.
extern const std::uint8_t* two_pawns_bitbase_data;
extern const std::uint8_t* rammed_pawn_bitbase_data;

// One value per square of the lone king: 0 on the border, 6, 8, 10 inwards.
extern const std::uint8_t KQK_EDGE_TABLE[64];

// 0 when the position is covered (score written, side to move's view), 1
// when it is not (score untouched).
int ProbeBitbases(const BOARD& board, std::int32_t& score);

// Outcome from White's view (0 draw, 1 White loses, 3 White wins) from
// "kp_kp.obb", which must be loaded.
int ProbeTwoPawnsBitbase(int side_to_move, int white_king, int black_king, int white_pawn,
                         int black_pawn);

// (Re)maps both files from the executable's directory and writes the
// loading report to the log.
void ReloadBitbases();
// Map one file each; throw CouldNotOpenFileException (the old mapping stays).
void MapTwoPawnsBitbase(const std::string& path);
void MapRammedPawnBitbase(const std::string& path);

// The executable's directory + "/" + name.
std::string BitbaseFilePath(const std::string& name);

// The probes of the classes that ProbeBitbases has recognised.
std::int32_t ProbeSinglePawn(const BOARD& board);
std::int32_t ProbeTwoPawns(const BOARD& board);
std::int32_t ProbeRammedPawn(const BOARD& board);
// strong: the colour with the queen. 0 covered (score written), 1 not.
int ProbeQueenVsKing(const BOARD& board, int strong, std::int32_t& score);
// 0 no special case, 1 draw (stalemate or a queen the lone king takes), 2
// not covered.
int QueenVsKingDrawTest(const BOARD& board, int strong);

}  // namespace ZoraxBitbases
