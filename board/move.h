// The Move word and the size of move buffers.
#pragma once

#include <cstdint>

// A move as one 32-bit word:
//   bits  0-5   from square
//   bits  6-11  to square
//   bits 12-14  PieceType of the moving piece (a promoting pawn is a pawn)
//   bits 15-17  PieceType of the captured piece, 0 for none (a pawn for en passant)
//   bits 18-20  promotion PieceType (2..5), 0 for none
//   bit  21     gives direct check
//   bit  22     gives discovered check
//   bits 23-31  free for an ordering key; must be clear when the move is made
// Castling is the king's two-square move; the rook's move is implied.
using Move = std::uint32_t;

inline constexpr Move INVALID = 0;

// Upper bound of the number of legal moves in any position that BOARD::SetUp
// accepts as valid. The validity rules do not limit the number of pieces (26
// white queens pass them and have 263 moves), so the bound is proved for any
// n own pieces, kings and pawns included:
//  - per piece: no piece has more than 27 move words (queen 27, rook 14,
//    bishop 13, king 8 + 2 castlings, knight 8, pawn at most 3 destinations
//    times 4 promotion words = 12), so moves <= 27 n;
//  - per destination: of the 64 - n squares not held by own pieces, each is
//    reached from at most 16 squares: the first piece on each of the 8 lines
//    out of it (sliders, king steps, pawn pushes and captures, castling) and
//    the 8 knight squares. Only promotions give more than one word per
//    (from, to) pair: at most 3 pawns reach each of the 8 last-rank squares,
//    with 3 extra words each, so moves <= 16 (64 - n) + 72.
// max over n of min(27 n, 16 (64 - n) + 72) is 680 (at n = 26).
inline constexpr int MAX_MOVES = 680;

inline constexpr Move MOVE_DIRECT_CHECK = Move{1} << 21;
inline constexpr Move MOVE_DISCOVERED_CHECK = Move{1} << 22;
inline constexpr Move MOVE_CHECK_BITS = MOVE_DIRECT_CHECK | MOVE_DISCOVERED_CHECK;
inline constexpr Move MOVE_ORDER_KEY_MASK = 0xff800000u;

inline constexpr Move ComposeMove(int from, int to, int piece, int captured = 0,
                                  int promotion = 0) {
  return Move(from) | Move(to) << 6 | Move(piece) << 12 | Move(captured) << 15 |
         Move(promotion) << 18;
}

inline constexpr int MoveFrom(Move m) {
  return int(m & 63);
}
inline constexpr int MoveTo(Move m) {
  return int(m >> 6 & 63);
}
inline constexpr int MovingPiece(Move m) {
  return int(m >> 12 & 7);
}
inline constexpr int CapturedPiece(Move m) {
  return int(m >> 15 & 7);
}
inline constexpr int PromotionPiece(Move m) {
  return int(m >> 18 & 7);
}
inline constexpr bool GivesDirectCheck(Move m) {
  return (m & MOVE_DIRECT_CHECK) != 0;
}
inline constexpr bool GivesDiscoveredCheck(Move m) {
  return (m & MOVE_DISCOVERED_CHECK) != 0;
}
// 0 none, 1 direct, 2 discovered, 3 double check.
inline constexpr int CheckBits(Move m) {
  return int(m >> 21 & 3);
}
