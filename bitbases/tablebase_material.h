// Materials and position indexing of the tablebase files that our table
// builder writes and our tablebase access layer reads.
//
// A table holds one material from the view of its White (the stronger side)
// and one side to move. Positions are indexed by a mixed radix over the
// table's men, after a board symmetry has been applied:
//   men order:  white king, black king, then the other men of the table;
//   generic:    the other men are White's pawns, knights, bishops, rooks and
//               queens, then Black's in the same order, 64 squares each;
//   opposed:    five men: a white pawn W and the black pawn above it on the
//               same file (one digit of 120: file, W's rank 1..5, the black
//               pawn's rank above it up to 6; W is the highest white pawn
//               below the black pawn), then White's other man. These two
//               pawns change only by a capture: the class is closed;
//   white king: 10 squares of the triangle a1-d1-d4 without pawns (any of the
//               eight board symmetries; with the king on the diagonal the
//               first man off it stands below it), files a-d with pawns
//               (mirror left to right), 32 squares.
// Index positions that cannot occur keep the value "not available".
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ZoraxTablebaseAccess {

// Piece kinds of a material count, in the order of the square lists.
enum MaterialKind { mkPawn = 0, mkKnight, mkBishop, mkRook, mkQueen, MATERIAL_KINDS };

constexpr int MAX_MEN = 5;
constexpr std::uint64_t NO_INDEX = ~std::uint64_t{0};

// Piece counts of both colours: counts[colour][kind], colour 0 White.
struct Material {
  std::array<std::array<std::uint8_t, MATERIAL_KINDS>, 2> counts{};

  int Men() const;  // with both kings
  int Count(int colour) const;
  Material Exchanged() const;  // colours swapped
  bool operator==(const Material& other) const { return counts == other.counts; }
  bool operator!=(const Material& other) const { return !(*this == other); }
  bool operator<(const Material& other) const { return counts < other.counts; }
};

// "k" + White's pieces + "k" + Black's pieces, strongest first: "kqkr", "kppkp".
std::string MaterialName(const Material& material);
// Reads a name as written by MaterialName (any order of the piece letters);
// false when the text is no such name.
bool ParseMaterialName(const std::string& name, Material& material);

// True when the material is stored as it stands, false when it is stored
// with the colours exchanged. Symmetric materials are canonical.
bool IsCanonical(const Material& material);
inline Material Canonical(const Material& m) {
  return IsCanonical(m) ? m : m.Exchanged();
}

enum class TableLayout : std::uint8_t { Pawnless = 1, Pawns = 2, Opposed = 3 };

// A man of a table: colour (0 White) and kind (MaterialKind, or MAN_KING).
struct Man {
  std::uint8_t colour;
  std::uint8_t kind;
};
constexpr std::uint8_t MAN_KING = 5;

// The indexing of one canonical material.
class TableIndexing {
 public:
  // Throws std::invalid_argument when no table of this material can exist:
  // more than five men, or five men that are not king, pawn and one more man
  // against king and pawn.
  explicit TableIndexing(const Material& canonical);

  static bool IsSupported(const Material& canonical);

  const Material& GetMaterial() const { return material; }
  TableLayout Layout() const { return layout; }
  int Men() const { return men; }
  const Man& GetMan(int i) const { return man_list[i]; }
  std::uint64_t Size() const { return size; }

  // Index of the position with the men on squares[0..Men()) in men order;
  // NO_INDEX when the men cannot be placed in this layout (an opposed table
  // without a white pawn below the black pawn on its file, a square out of
  // range). In an opposed table with two white pawns on that file below
  // the black pawn, the higher one is taken as W whichever order they come. The men may stand on
  // equal squares: the index then decodes to a position that cannot occur.
  std::uint64_t Index(const int* squares) const;
  // The squares of the position with this index (index < Size()), the inverse
  // of Index for the canonical orientation.
  void Squares(std::uint64_t index, int* squares) const;

  // Index from the 16-slot square lists of the table's White and of the
  // other side (pawns slots 0-2, knights 3-5, bishops 6-8, rooks 9-11,
  // queens 12-14, king 15). With exchange set every square is mirrored top
  // to bottom. The en-passant square must be 64 (none): positions with one
  // are not stored and answer NO_INDEX.
  std::uint64_t IndexFromLists(const int* white_list, const int* black_list, int en_passant_square,
                               int exchange) const;

 private:
  Material material;
  TableLayout layout;
  int men = 0;
  Man man_list[MAX_MEN]{};
  std::uint64_t size = 0;
};

}  // namespace ZoraxTablebaseAccess
