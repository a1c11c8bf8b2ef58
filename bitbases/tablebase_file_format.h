// File format of our tablebase files: one file per material and side to
// move, named MaterialName + ".nbw" (White to move) or ".nbb" (Black to
// move), holding the header below and then one value byte per index of the
// table's TableIndexing, in index order. All fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZoraxTablebaseAccess {

//   offset  size  field
//   0       8     magic "ZXTB\r\n\x1a\x01" (the last byte is the format version)
//   8       5     White's pawns, knights, bishops, rooks, queens
//   13      5     Black's, in the same order
//   18      1     side to move: 0 White, 1 Black
//   19      1     TableLayout
//   20      4     0 (reserved)
//   24      8     number of value bytes that follow
struct TableFileHeader {
  char magic[8];
  std::uint8_t counts[2][5];
  std::uint8_t side_to_move;
  std::uint8_t layout;
  std::uint8_t reserved[4];
  std::uint64_t entries;
};
static_assert(sizeof(TableFileHeader) == 32, "the header is 32 bytes on disk");
static_assert(offsetof(TableFileHeader, entries) == 24, "entries at offset 24");

constexpr char TABLE_FILE_MAGIC[8] = {'Z', 'X', 'T', 'B', '\r', '\n', '\x1a', '\x01'};

// One value byte: the value of the position for the side to move.
//   0         draw
//   1..126    the side to move mates in that many moves
//   128..254  the side to move is mated after that many moves of the
//             opponent, minus 128 (128: checkmated now)
//   127, 255  not available (a position that cannot occur)
constexpr std::uint8_t VALUE_DRAW = 0;
constexpr std::uint8_t VALUE_LOSS_BASE = 128;
constexpr std::uint8_t VALUE_NOT_AVAILABLE = 255;
constexpr int MAX_STORED_MOVES = 126;

// The access code's answer for "no value".
constexpr int TB_NOT_AVAILABLE = 0x7fff;

// Access-code value of a value byte: 32767 - n for a mate in n moves,
// -32766 + n for being mated after n moves, 0 for a draw.
inline int DecodeValueByte(std::uint8_t b) {
  if (b == VALUE_DRAW) return 0;
  if (b <= MAX_STORED_MOVES) return 32767 - b;
  if (b >= VALUE_LOSS_BASE && b < VALUE_NOT_AVAILABLE) return -32766 + (b - VALUE_LOSS_BASE);
  return TB_NOT_AVAILABLE;
}

}  // namespace ZoraxTablebaseAccess
