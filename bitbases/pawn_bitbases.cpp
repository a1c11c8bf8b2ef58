#include "bitbases/pawn_bitbases.h"

#include <algorithm>

#include "bitbases/single_pawn_bitbases_data.h"
#include "board/board.h"
#include "foundation/basic.h"

namespace ZoraxBitbases {

using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::SquareBit;

// clang-format off
const std::uint8_t KQK_EDGE_TABLE[64] = {
  0, 0, 0, 0,  0, 0, 0, 0,
  0, 6, 6, 6,  6, 6, 6, 0,
  0, 6, 8, 8,  8, 8, 6, 0,
  0, 6, 8, 10, 10, 8, 6, 0,
  0, 6, 8, 10, 10, 8, 6, 0,
  0, 6, 8, 8,  8, 8, 6, 0,
  0, 6, 6, 6,  6, 6, 6, 0,
  0, 0, 0, 0,  0, 0, 0, 0,
};
// clang-format on

namespace {

constexpr SquareSet FILE_A = 0x0101010101010101ull;
constexpr SquareSet FILE_H = FILE_A << 7;
constexpr SquareSet RANK_1 = 0xffull;

// The 2-bit field of "kp_kp.obb" for the normalised squares.
int TwoPawnsField(int P, int Q, int K, int k) {
  const int r = P >> 3, f = P & 7;
  const std::uint64_t offset = static_cast<std::uint64_t>(4 * (r - 1) + f) * 49152 +
                               static_cast<std::uint64_t>(Q - 8) * 1024 + K * 16 + (k & 15);
  return (two_pawns_bitbase_data[offset] >> (2 * (k >> 4))) & 3;
}

SquareSet PawnAttackSet(SquareSet pawns, int colour) {
  if (colour == 0) return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
  return ((pawns & ~FILE_H) >> 7) | ((pawns & ~FILE_A) >> 9);
}

}  // namespace

int ProbeBitbases(const BOARD& board, std::int32_t& score) {
  const SideSet& white = board.sides[0];
  const SideSet& black = board.sides[1];
  // 1. One queen (or three minor pieces) is all the non-pawn material.
  if (board.material_signature == 9) {
    if (black.all == SquareBit(black.king_square) && white.queens) {
      return ProbeQueenVsKing(board, 0, score);
    }
    if (white.all == SquareBit(white.king_square) && black.queens) {
      return ProbeQueenVsKing(board, 1, score);
    }
    return 1;
  }
  // 2. Pieces other than kings and pawns.
  if (board.material_signature != 0) return 1;
  // 3. Kings and pawns.
  const bool ep_free = board.Current().en_passant_square == 0;
  switch (PopCount(white.pawns | black.pawns)) {
    case 1:
      score = ProbeSinglePawn(board);
      return 0;
    case 2:
      // A position with an en-passant capture is not covered: the file
      // holds positions without it.
      if (PopCount(white.pawns) == 1 && two_pawns_bitbase_data && ep_free) {
        score = ProbeTwoPawns(board);
        return 0;
      }
      return 1;
    case 3:
      if (rammed_pawn_bitbase_data && ((white.pawns << 8) & black.pawns) && ep_free) {
        score = ProbeRammedPawn(board);
        return 0;
      }
      return 1;
    default:
      return 1;
  }
}

std::int32_t ProbeSinglePawn(const BOARD& board) {
  // 1. Seen from the side with the pawn.
  const int pawn_side = board.sides[0].pawns ? 0 : 1;
  const int flip = pawn_side == 0 ? 0 : 56;
  const int p = LowestSquare(board.sides[pawn_side].pawns) ^ flip;
  const int K = board.sides[pawn_side].king_square ^ flip;
  const int k = board.sides[pawn_side ^ 1].king_square ^ flip;
  // 2. Who is to move.
  const int s = board.side_to_move == pawn_side ? 0 : 1;
  // 3. Draw.
  if ((single_pawn_bitbases_data[s * 4096 + p * 64 + K] >> k) & 1) return 0;
  // 4. Won by the pawn side.
  const std::int32_t value = 32687 + 4 * (p >> 3);
  return s == 0 ? value : -value;
}

std::int32_t ProbeTwoPawns(const BOARD& board) {
  const int us = board.side_to_move, them = us ^ 1;
  int flip = us == 0 ? 0 : 56;
  const int own_pawn = LowestSquare(board.sides[us].pawns);
  if (((own_pawn ^ flip) & 7) >= 4) flip |= 7;
  const int P = own_pawn ^ flip;
  const int v =
      TwoPawnsField(P, LowestSquare(board.sides[them].pawns) ^ flip,
                    board.sides[us].king_square ^ flip, board.sides[them].king_square ^ flip);
  const int r = P >> 3;
  if (v == boWin) return 32667 + 4 * r;
  if (v == boLoss) return 4 * r - 32695;
  return 0;
}

int ProbeTwoPawnsBitbase(int side_to_move, int white_king, int black_king, int white_pawn,
                         int black_pawn) {
  int P, Q, K, k, flip;
  // 1. The mover's view.
  if (side_to_move == 0) {
    P = white_pawn, Q = black_pawn, K = white_king, k = black_king;
    flip = (white_pawn & 7) >= 4 ? 7 : 0;
  } else {
    P = black_pawn, Q = white_pawn, K = black_king, k = white_king;
    flip = (black_pawn & 7) >= 4 ? 63 : 56;
  }
  // 2. The stored field.
  const int v = TwoPawnsField(P ^ flip, Q ^ flip, K ^ flip, k ^ flip);
  // 3. White's view.
  if (side_to_move == 0) return v;
  return v == boWin ? boLoss : v == boLoss ? boWin : boDraw;
}

std::int32_t ProbeRammedPawn(const BOARD& board) {
  const SideSet& white = board.sides[0];
  const SideSet& black = board.sides[1];
  // 1. The strong side (two pawns) seen as White.
  int R, F, K, k, s;
  if (PopCount(black.pawns) == 1) {
    R = LowestSquare(black.pawns) - 8;
    F = LowestSquare(white.pawns & ~SquareBit(R));
    K = white.king_square, k = black.king_square;
    s = board.side_to_move == 0 ? 0 : 1;
  } else {
    R = LowestSquare(white.pawns) + 8;
    F = LowestSquare(black.pawns & ~SquareBit(R));
    R ^= 56, F ^= 56;
    K = black.king_square ^ 56, k = white.king_square ^ 56;
    s = board.side_to_move == 1 ? 0 : 1;
  }
  // 2. The rammed pawn on files a-d.
  if ((R & 7) >= 4) R ^= 7, F ^= 7, K ^= 7, k ^= 7;
  // 3. The field.
  const int r = R >> 3, f = R & 7;
  const std::uint64_t offset = static_cast<std::uint64_t>(4 * (r - 1) + f) * 98304 +
                               static_cast<std::uint64_t>(F - 8) * 2048 + K * 32 + (k & 31);
  const int v = (rammed_pawn_bitbase_data[offset] >> (4 * (k >> 5) + 2 * s)) & 3;
  // 4. The strong side loses.
  if (v == boLoss) {
    const int d = board_tables.distance[k][R];
    return s == 0 ? 4 * d - 32637 : 32637 - 4 * d;
  }
  // 5. It wins.
  if (v == boWin) {
    const std::int32_t value = 32667 + 4 * (F >> 3);
    return s == 0 ? value : -value;
  }
  return 0;
}

int QueenVsKingDrawTest(const BOARD& board, int strong) {
  const SideSet& side = board.sides[strong];
  const int lone = board.sides[strong ^ 1].king_square;
  // 1. The strong side to move.
  if (board.side_to_move == strong) return 0;
  const int queen = LowestSquare(side.queens);
  // 2. In check: an unguarded queen next to the lone king.
  if (board.Current().in_check) {
    const SquareSet near_queen = board_tables.king_attacks[queen];
    if ((near_queen & SquareBit(lone)) && !(near_queen & SquareBit(side.king_square))) {
      return side.pawns ? 2 : 1;
    }
    return 0;
  }
  // 3. Stalemate.
  const SquareSet attacked = PawnAttackSet(side.pawns, strong) | board.QueenAttacks(queen) |
                             board_tables.king_attacks[side.king_square];
  return (board_tables.king_attacks[lone] & ~attacked) ? 0 : 1;
}

int ProbeQueenVsKing(const BOARD& board, int strong, std::int32_t& score) {
  // 1. Special cases.
  const int t = QueenVsKingDrawTest(board, strong);
  if (t == 1) {
    score = 0;
    return 0;
  }
  if (t == 2) return 1;
  const int L = board.sides[strong ^ 1].king_square;
  const int W = board.sides[strong].king_square;
  // 2. The lone king's distance from the edge.
  int e = KQK_EDGE_TABLE[L];
  // 3. On the border, a queen on the line next to it holds the king there.
  const int rank = L >> 3, file = L & 7;
  if (rank != 0 && rank != 7 && file != 0 && file != 7) {
    e += 6;
  } else {
    SquareSet mask = 0;
    if (rank == 0) mask |= RANK_1 << 8;
    if (rank == 7) mask |= RANK_1 << 48;
    if (file == 0) mask |= FILE_A << 1;
    if (file == 7) mask |= FILE_A << 6;
    if (!(board.sides[strong].queens & mask)) e += 6;
  }
  // 4. The kings' distance.
  e += 2 * board_tables.distance[W][L];
  // 5. The score.
  const std::int32_t v = 32767 - std::min(e + 6, 26);
  score = board.side_to_move == strong ? v : -v;
  return 0;
}

}  // namespace ZoraxBitbases
