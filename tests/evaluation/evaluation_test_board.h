// Test helpers: positions from FEN texts through the board's own FEN parser,
// colour-mirrored positions, square names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "board/board_text.h"
#include "board/fen.h"

namespace evaluation_test {

// The position of `fen`. Throws BOARD::invalid_position for a malformed text or
// a position the parser does not accept.
inline BOARD BoardFromFen(const std::string& fen) {
  BOARD board;
  board.SetFEN(fen);
  return board;
}

// The colour-mirrored position: ranks reversed, colours and side to move
// exchanged, castling rights and en-passant square mirrored.
inline BOARD Mirrored(const BOARD& board) {
  BOARD mirrored;
  board.FlipColours(mirrored);
  return mirrored;
}

// The position of `fen`, colour-mirrored when `mirrored` is set.
inline BOARD BoardFromFen(const std::string& fen, bool mirrored) {
  return mirrored ? Mirrored(BoardFromFen(fen)) : BoardFromFen(fen);
}

// The FEN of the colour-mirrored position of `fen`.
inline std::string MirrorFen(const std::string& fen) {
  return Mirrored(BoardFromFen(fen)).GetFEN();
}

// The square of a name such as "e4".
inline int Sq(const char* name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// The set of the named squares, e.g. Squares({"e2", "e3"}).
inline std::uint64_t Squares(std::initializer_list<const char*> names) {
  std::uint64_t set = 0;
  for (const char* name : names) set |= std::uint64_t{1} << Sq(name);
  return set;
}

}  // namespace evaluation_test
