/*
 * Names materials, picks a canonical orientation for them, and maps placements of their men to a
 * dense table index and back. TableIndexing keeps a man list (white king, black king, then the
 * other men) and packs their squares into a mixed-radix number. The first digit is the white king,
 * folded by board symmetry to 10 squares (pawnless) or 32 squares (with pawns). Each later man
 * adds 64, except that in the five-man Opposed layout the white pawn W and the black pawn together
 * take one digit of 120. Index and Squares are inverses over that packing, and IndexFromLists
 * feeds Index from per-kind piece lists.
 */
#include "bitbases/tablebase_material.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/basic.h"

namespace ZoraxTablebaseAccess {

namespace {

const char KIND_LETTERS[MATERIAL_KINDS] = {'p', 'n', 'b', 'r', 'q'};

// Letters of one side, strongest first.
std::string SideLetters(const Material& m, int colour) {
  std::string s;
  // Strongest first, so a side with a queen and two pawns yields "qpp"; the comparison in
  // IsCanonical depends on this order.
  for (int kind = mkQueen; kind >= mkPawn; --kind)
    s.append(m.counts[colour][kind], KIND_LETTERS[kind]);
  return s;
}

// The eight board symmetries: transpose first (bit 2), then mirror left to
// right (bit 0) and top to bottom (bit 1).
inline int Transform(int t, int sq) {
  if (t & 4) sq = ZoraxBasic::Transpose(sq);
  if (t & 1) sq ^= 7;
  if (t & 2) sq ^= 56;
  return sq;
}

// The a1-d1-d4 triangle: files 0..3 with rank not above file, 1+2+3+4 = 10 squares.
inline bool InTriangle(int sq) {
  return ZoraxBasic::File(sq) <= 3 && ZoraxBasic::Rank(sq) <= ZoraxBasic::File(sq);
}

struct TriangleTables {
  std::int8_t index_of[64];
  std::int8_t square_of[10];
  TriangleTables() {
    int n = 0;
    // Triangle squares are numbered in ascending square order, so index_of and square_of are
    // inverses over those 10 squares.
    for (int sq = 0; sq < 64; ++sq) {
      index_of[sq] = -1;
      if (InTriangle(sq)) {
        index_of[sq] = static_cast<std::int8_t>(n);
        square_of[n++] = static_cast<std::int8_t>(sq);
      }
    }
  }
};
const TriangleTables triangle;

// The 120 placements of a white pawn below a black pawn on one file.
struct OpposedPairs {
  std::int8_t index_of[64][64];
  std::int8_t white_of[120];
  std::int8_t black_of[120];
  OpposedPairs() {
    int n = 0;
    for (int w = 0; w < 64; ++w) {
      for (int b = 0; b < 64; ++b) {
        index_of[w][b] = -1;
        // A pawn pair on one file with ranks 1..6 and White lower gives C(6,2) = 15 pairs per
        // file, 15 x 8 = 120.
        if (ZoraxBasic::File(w) == ZoraxBasic::File(b) && ZoraxBasic::Rank(w) >= 1 &&
            ZoraxBasic::Rank(w) < ZoraxBasic::Rank(b) && ZoraxBasic::Rank(b) <= 6) {
          index_of[w][b] = static_cast<std::int8_t>(n);
          white_of[n] = static_cast<std::int8_t>(w);
          black_of[n++] = static_cast<std::int8_t>(b);
        }
      }
    }
  }
};
const OpposedPairs opposed;

// Whether the white pawn on w stands below the black pawn on b on its file.
inline bool Below(int w, int b) {
  return ZoraxBasic::File(w) == ZoraxBasic::File(b) && w < b;
}

}  // namespace

int Material::Count(int colour) const {
  int n = 0;
  for (int kind = 0; kind < MATERIAL_KINDS; ++kind) n += counts[colour][kind];
  return n;
}

int Material::Men() const {
  // The 2 counts the kings, which the counts array does not hold.
  return 2 + Count(0) + Count(1);
}

Material Material::Exchanged() const {
  Material m;
  m.counts[0] = counts[1];
  m.counts[1] = counts[0];
  return m;
}

std::string MaterialName(const Material& material) {
  return "k" + SideLetters(material, 0) + "k" + SideLetters(material, 1);
}

bool ParseMaterialName(const std::string& name, Material& material) {
  Material m;
  // The name must start with the white 'k', and any other letter must be a man letter. Each kind
  // is limited to three men, to fit the three list slots per kind used by IndexFromLists.
  if (name.size() < 2 || name[0] != 'k') return false;
  int colour = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c == 'k') {
      if (colour == 1) return false;
      colour = 1;
      continue;
    }
    const char* p = std::find(KIND_LETTERS, KIND_LETTERS + MATERIAL_KINDS, c);
    if (p == KIND_LETTERS + MATERIAL_KINDS) return false;
    if (++m.counts[colour][p - KIND_LETTERS] > 3) return false;
  }
  // Exactly one second 'k' is required, so "kk" parses as bare kings and "kq" fails.
  if (colour != 1) return false;
  material = m;
  return true;
}

bool IsCanonical(const Material& material) {
  const std::string white = SideLetters(material, 0);
  const std::string black = SideLetters(material, 1);
  // More men makes a side stronger. With equal counts, the letters are compared position by
  // position: "kqkr" is canonical, "krkq" is not. Identical sides count as canonical.
  if (white.size() != black.size()) return white.size() > black.size();
  // Same number of men: the side whose strongest differing man is stronger.
  const std::string order = "qrbnp";
  for (std::size_t i = 0; i < white.size(); ++i) {
    if (white[i] != black[i]) return order.find(white[i]) < order.find(black[i]);
  }
  return true;
}

bool TableIndexing::IsSupported(const Material& canonical) {
  const int men = canonical.Men();
  // Every material of up to four men has a layout. Of the five-man materials, only king, pawn and
  // one more white man against king and pawn are supported.
  if (men <= 4) return true;
  if (men > 5) return false;
  // King, pawn and one more man against king and pawn.
  return canonical.Count(1) == 1 && canonical.counts[1][mkPawn] == 1 &&
         canonical.counts[0][mkPawn] >= 1 && canonical.Count(0) == 2;
}

TableIndexing::TableIndexing(const Material& canonical) : material(canonical) {
  if (!IsSupported(canonical)) throw std::invalid_argument("unsupported material");
  men = canonical.Men();
  man_list[0] = {0, MAN_KING};
  man_list[1] = {1, MAN_KING};
  int n = 2;
  if (men == 5) {
    layout = TableLayout::Opposed;
    man_list[n++] = {0, mkPawn};  // W
    man_list[n++] = {1, mkPawn};  // above W
    for (int kind = 0; kind < MATERIAL_KINDS; ++kind) {
      // One white pawn is already placed as W, so only the remaining white man is added here. It
      // may be a second pawn.
      const int count = canonical.counts[0][kind] - (kind == mkPawn ? 1 : 0);
      if (count > 0) man_list[n++] = {0, static_cast<std::uint8_t>(kind)};
    }
    // White king 32, black king 64, pawn pair 120, extra man 64.
    size = 32ull * 64 * 120 * 64;
    return;
  }
  const bool pawns = canonical.counts[0][mkPawn] + canonical.counts[1][mkPawn] > 0;
  layout = pawns ? TableLayout::Pawns : TableLayout::Pawnless;
  for (int colour = 0; colour < 2; ++colour) {
    for (int kind = 0; kind < MATERIAL_KINDS; ++kind) {
      for (int i = 0; i < canonical.counts[colour][kind]; ++i) {
        man_list[n++] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(kind)};
      }
    }
  }
  size = pawns ? 32 : 10;
  // For example kqkr: 10 x 64^3 = 2,621,440 indices, and kpk: 32 x 64 x 64 = 131,072.
  for (int i = 1; i < men; ++i) size *= 64;
}

std::uint64_t TableIndexing::Index(const int* squares) const {
  int sq[MAX_MEN] = {};
  for (int i = 0; i < men; ++i) {
    // A square outside 0..63 gives NO_INDEX rather than a wrong index.
    if (squares[i] < 0 || squares[i] > 63) return NO_INDEX;
    sq[i] = squares[i];
  }
  std::uint64_t index;
  if (layout == TableLayout::Pawnless) {
    int t = 0;
    while (!InTriangle(Transform(t, sq[0]))) ++t;
    for (int i = 0; i < men; ++i) sq[i] = Transform(t, sq[i]);
    // With the white king on the diagonal a1-d4 the reflection on that
    // diagonal keeps it in place: the first man off the diagonal then goes
    // below it, so that every position has one index.
    if (ZoraxBasic::File(sq[0]) == ZoraxBasic::Rank(sq[0])) {
      int i = 1;
      while (i < men && ZoraxBasic::File(sq[i]) == ZoraxBasic::Rank(sq[i])) ++i;
      if (i < men && ZoraxBasic::Rank(sq[i]) > ZoraxBasic::File(sq[i])) {
        for (int j = 0; j < men; ++j) sq[j] = ZoraxBasic::Transpose(sq[j]);
      }
    }
    index = static_cast<std::uint64_t>(triangle.index_of[sq[0]]);
  } else {
    // With pawns, only the left-right mirror keeps the pawns' direction, so the white king is
    // folded onto files 0..3.
    if (ZoraxBasic::File(sq[0]) >= 4) {
      for (int i = 0; i < men; ++i) sq[i] ^= 7;
    }
    // For example, a king on rank 3, file 1 gives 13.
    index = static_cast<std::uint64_t>(ZoraxBasic::Rank(sq[0]) * 4 + ZoraxBasic::File(sq[0]));
  }
  index = index * 64 + static_cast<std::uint64_t>(sq[1]);
  int i = 2;
  if (layout == TableLayout::Opposed) {
    // The higher of two white pawns below the black pawn is W.
    if (man_list[4].kind == mkPawn && Below(sq[4], sq[3]) &&
        (!Below(sq[2], sq[3]) || sq[4] > sq[2])) {
      std::swap(sq[2], sq[4]);
    }
    const int pair = opposed.index_of[sq[2]][sq[3]];
    // W not below the black pawn on its file, or a pawn on rank 0 or 7, has no pair entry.
    if (pair < 0) return NO_INDEX;
    index = index * 120 + static_cast<std::uint64_t>(pair);
    i = 4;
  }
  for (; i < men; ++i) index = index * 64 + static_cast<std::uint64_t>(sq[i]);
  return index;
}

void TableIndexing::Squares(std::uint64_t index, int* squares) const {
  // Digits are taken off from the last man backward, undoing Index's multiplications in reverse
  // order. The squares come back in the folded orientation Index produced, not the caller's
  // original one.
  for (int i = men - 1; i >= 2; --i) {
    if (layout == TableLayout::Opposed && i == 3) {
      squares[2] = opposed.white_of[index % 120];
      squares[3] = opposed.black_of[index % 120];
      index /= 120;
      // The pair filled slots 2 and 3, so i is set to 2, and the loop's decrement then ends the
      // loop.
      i = 2;
      continue;
    }
    squares[i] = static_cast<int>(index % 64);
    index /= 64;
  }
  squares[1] = static_cast<int>(index % 64);
  index /= 64;
  if (layout == TableLayout::Pawnless) {
    squares[0] = triangle.square_of[index];
  } else {
    // Inverts rank*4+file: 13 gives (13/4)*8 + 13%4 = 25.
    squares[0] = static_cast<int>((index / 4) * 8 + index % 4);
  }
}

std::uint64_t TableIndexing::IndexFromLists(const int* white_list, const int* black_list,
                                            int en_passant_square, int exchange) const {
  // Any en_passant_square value other than 64 gives NO_INDEX.
  if (en_passant_square != 64) return NO_INDEX;
  // When exchange is set, XOR with 56 mirrors every square top to bottom.
  const int flip = exchange ? 56 : 0;
  int sq[MAX_MEN] = {};
  // Slot 15 of each list holds the king. Other men sit at kind*3 + i.
  sq[0] = white_list[15] ^ flip;
  sq[1] = black_list[15] ^ flip;
  int n = 2;
  if (layout == TableLayout::Opposed) {
    const int black_pawn = black_list[0] ^ flip;
    const int white_pawns = material.counts[0][mkPawn];
    int lower = -1;
    for (int i = 0; i < white_pawns; ++i) {
      const int w = white_list[i] ^ flip;
      // Keeps the highest white pawn below the black pawn, the same choice Index makes for W.
      if (Below(w, black_pawn) && (lower < 0 || w > (white_list[lower] ^ flip))) lower = i;
    }
    if (lower < 0) return NO_INDEX;
    sq[n++] = white_list[lower] ^ flip;
    sq[n++] = black_pawn;
    for (int kind = 0; kind < MATERIAL_KINDS; ++kind) {
      for (int i = 0; i < material.counts[0][kind]; ++i) {
        // The pawn already placed as W is skipped, so each man enters sq once.
        if (kind == mkPawn && i == lower) continue;
        sq[n++] = white_list[kind * 3 + i] ^ flip;
      }
    }
    return Index(sq);
  }
  for (int colour = 0; colour < 2; ++colour) {
    const int* list = colour == 0 ? white_list : black_list;
    for (int kind = 0; kind < MATERIAL_KINDS; ++kind) {
      for (int i = 0; i < material.counts[colour][kind]; ++i) sq[n++] = list[kind * 3 + i] ^ flip;
    }
  }
  return Index(sq);
}

}  // namespace ZoraxTablebaseAccess
