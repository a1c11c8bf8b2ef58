// Test helper: a BOARD from the first four fields of a FEN text, set up
// through BOARD::SetUp.
#pragma once

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "board/board.h"

namespace evaluation_test {

// The position of `fen` (placement, side, castling, en passant; later fields
// are ignored). Throws std::invalid_argument for a malformed text or a
// position that set-up does not accept as valid.
inline BOARD BoardFromFen(const std::string& fen) {
  std::int8_t squares[64] = {};
  std::size_t i = 0;
  int rank = 7, file = 0;
  for (; i < fen.size() && fen[i] != ' '; ++i) {
    const char c = fen[i];
    if (c == '/') {
      --rank;
      file = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      file += c - '0';
    } else {
      const std::string pieces = "pnbrqk";
      const std::size_t type = pieces.find(static_cast<char>(std::tolower(c)));
      if (type == std::string::npos || rank < 0 || file > 7)
        throw std::invalid_argument("bad placement: " + fen);
      const int code = static_cast<int>(type) + 1;
      squares[rank * 8 + file] = static_cast<std::int8_t>(std::isupper(c) ? code : -code);
      ++file;
    }
  }
  auto next_field = [&]() {
    while (i < fen.size() && fen[i] == ' ') ++i;
    std::string field;
    while (i < fen.size() && fen[i] != ' ') field += fen[i++];
    return field;
  };
  const std::string side = next_field();
  const std::string castling = next_field();
  const std::string en_passant = next_field();
  int rights = 0;
  for (char c : castling) {
    if (c == 'K') rights |= WHITE_KING_SIDE;
    if (c == 'Q') rights |= WHITE_QUEEN_SIDE;
    if (c == 'k') rights |= BLACK_KING_SIDE;
    if (c == 'q') rights |= BLACK_QUEEN_SIDE;
  }
  int ep = 0;
  if (en_passant.size() == 2) ep = (en_passant[1] - '1') * 8 + (en_passant[0] - 'a');
  BOARD board;
  if (!board.SetUp(squares, side == "b" ? BLACK : WHITE, ep, rights))
    throw std::invalid_argument("position not accepted: " + fen);
  return board;
}

// The colour-mirrored position: ranks reversed, colours and side to move
// exchanged, castling rights and en-passant square mirrored.
inline std::string MirrorFen(const std::string& fen) {
  std::string fields[4];
  std::size_t i = 0;
  for (std::string& field : fields) {
    while (i < fen.size() && fen[i] == ' ') ++i;
    while (i < fen.size() && fen[i] != ' ') field += fen[i++];
  }
  std::string ranks[8];
  int r = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      ++r;
    } else {
      const unsigned char u = static_cast<unsigned char>(c);
      ranks[r] +=
          std::isupper(u) ? static_cast<char>(std::tolower(u)) : static_cast<char>(std::toupper(u));
    }
  }
  std::string placement;
  for (int k = 7; k >= 0; --k) placement += ranks[k] + (k ? "/" : "");
  std::string castling;
  for (char c : fields[2]) {
    const unsigned char u = static_cast<unsigned char>(c);
    castling += c == '-' ? c
                         : (std::isupper(u) ? static_cast<char>(std::tolower(u))
                                            : static_cast<char>(std::toupper(u)));
  }
  std::string ep = fields[3];
  if (ep.size() == 2) ep[1] = static_cast<char>('1' + ('8' - ep[1]));
  return placement + (fields[1] == "w" ? " b " : " w ") + castling + " " + ep;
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
