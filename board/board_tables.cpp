/*
 * Fills the global board_tables_storage once, during static initialisation, with Zobrist keys,
 * rotated-bitboard line attacks, leaper attacks, rays, directions, between sets, distances and
 * pawn masks. The constructor calls DrawKeys, BuildLines, BuildGeometry and BuildPawnTables in
 * that order. BuildPawnTables reads the king_attacks that BuildGeometry writes, and the key values
 * depend on the order of the random draws. Line attack tables are indexed by square and by the
 * occupancy bits of one line, numbered as in the header's rotated index maps.
 */
#include "board/board_tables.h"

#include <cstdlib>

#include "foundation/random.h"

BoardTables board_tables_storage;

namespace {

using ZoraxBasic::SquareBit;

// Indexed by direction code, with entry 0 for DIR_NONE; code 5 (north-west) steps file -1 and rank
// +1.
constexpr int file_delta[9] = {0, -1, 1, 0, 0, -1, 1, -1, 1};
constexpr int rank_delta[9] = {0, 0, 0, 1, -1, 1, 1, -1, -1};

bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// The squares of a line (rank, file, diagonal or anti-diagonal) in the order
// of the bits of its occupancy index.
struct Line {
  // Number of squares on the line, from 1 to 8; only that many low bits of an occupancy index
  // matter.
  int length = 0;
  int squares[8] = {};
};

void DrawKeys(BoardTables& t) {
  // 1. Piece-square keys, pairwise distinct: a draw equal to a stored key is
  // discarded and replaced by the next draw.
  std::uint64_t* keys = &t.zobrist_piece_square[0][0];
  // The 64 × 13 piece-square keys are filled as one flat array, and each new draw is compared with
  // every key stored before it.
  for (int i = 0; i < 64 * 13; ++i) {
    for (;;) {
      const std::uint64_t key = ZoraxRandom::FixedSeedRandom::RandomUInt64();
      bool repeated = false;
      for (int j = 0; j < i && !repeated; ++j) repeated = keys[j] == key;
      if (!repeated) {
        keys[i] = key;
        break;
      }
    }
  }
  // 2. En-passant keys: rank 3 then rank 6, file by file.
  for (int file = 0; file < 8; ++file) {
    t.zobrist_en_passant[file] = ZoraxRandom::FixedSeedRandom::RandomUInt64();
    t.zobrist_en_passant[8 + file] = ZoraxRandom::FixedSeedRandom::RandomUInt64();
  }
}

// Slider attacks of position i of a line for the occupancy bits j.
SquareSet LineAttacksOf(const Line& line, int i, int j) {
  SquareSet attacks = 0;
  for (int p = i - 1; p >= 0; --p) {
    attacks |= SquareBit(line.squares[p]);
    if (j >> p & 1) break;
  }
  for (int p = i + 1; p < line.length; ++p) {
    attacks |= SquareBit(line.squares[p]);
    if (j >> p & 1) break;
  }
  return attacks;
}

// Only indices below 2 to the power of length are written; higher ones keep the zero of static
// storage.
void FillLineTable(const Line& line, SquareSet (*table)[256]) {
  for (int i = 0; i < line.length; ++i)
    for (int j = 0; j < (1 << line.length); ++j)
      table[line.squares[i]][j] = LineAttacksOf(line, i, j);
}

void BuildLines(BoardTables& t) {
  // 3. Diagonal geometry, from the squares listed in rotated-index order.
  Line diagonals[15], anti_diagonals[15];
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7, r = s >> 3;
    // f - r runs from 7 at h1 to -7 at a8, so the index runs from 0 to 14 in the order
    // DiagonalIndex numbers the diagonals; b2 lands on index 7, the a1-h8 diagonal.
    Line& d = diagonals[7 - (f - r)];
    d.squares[d.length++] = s;  // squares come by rising rank
  }
  for (int k = 0; k < 15; ++k) {
    // Anti-diagonal k = file + rank, by rising file.
    Line& a = anti_diagonals[k];
    for (int f = 0; f < 8; ++f) {
      const int r = k - f;
      if (r >= 0 && r < 8) a.squares[a.length++] = r * 8 + f;
    }
  }
  for (int k = 0; k < 15; ++k) {
    const Line& d = diagonals[k];
    const Line& a = anti_diagonals[k];
    for (int p = 0; p < d.length; ++p) {
      // Every square of a line gets the rotated bit number of the line's first square, where the
      // line's bits begin; for the a1-h8 diagonal that is 1 + 2 + ... + 7 = 28.
      t.diagonal_shift[d.squares[p]] = diagonal_index[d.squares[0]];
      // The mask width equals the line length: 255 for a long diagonal, 1 for h1 alone.
      t.diagonal_mask[d.squares[p]] = std::int16_t((1 << d.length) - 1);
    }
    for (int p = 0; p < a.length; ++p) {
      t.anti_diagonal_shift[a.squares[p]] = anti_diagonal_index[a.squares[0]];
      t.anti_diagonal_mask[a.squares[p]] = std::int16_t((1 << a.length) - 1);
    }
    // 4. Line attacks.
    FillLineTable(d, t.diagonal_attacks);
    FillLineTable(a, t.anti_diagonal_attacks);
  }
  for (int k = 0; k < 8; ++k) {
    Line rank, file;
    rank.length = file.length = 8;
    for (int p = 0; p < 8; ++p) {
      rank.squares[p] = k * 8 + p;
      file.squares[p] = p * 8 + k;
    }
    FillLineTable(rank, t.rank_attacks);
    FillLineTable(file, t.file_attacks);
  }
}

// Each offset pair is (file, rank), and targets off the board are dropped, so a knight on a1 gets
// only b3 and c2.
SquareSet Leaper(int s, const int (*offsets)[2]) {
  SquareSet set = 0;
  for (int i = 0; i < 8; ++i) {
    const int f = (s & 7) + offsets[i][0], r = (s >> 3) + offsets[i][1];
    if (OnBoard(f, r)) set |= SquareBit(r * 8 + f);
  }
  return set;
}

// Returns the code of the line leading from a to b, or DIR_NONE when they share no rank, file or
// diagonal; e4 to b7 has df = -3 and dr = 3, which gives north-west.
int DirectionOf(int a, int b) {
  if (a == b) return DIR_NONE;
  const int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
  if (dr == 0) return df < 0 ? DIR_WEST : DIR_EAST;
  if (df == 0) return dr > 0 ? DIR_NORTH : DIR_SOUTH;
  if (df == -dr) return dr > 0 ? DIR_NORTH_WEST : DIR_SOUTH_EAST;
  if (df == dr) return dr > 0 ? DIR_NORTH_EAST : DIR_SOUTH_WEST;
  return DIR_NONE;
}

void BuildGeometry(BoardTables& t) {
  static const int knight_offsets[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int king_offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  for (int s = 0; s < 64; ++s) {
    // 5. Leapers.
    t.knight_attacks[s] = Leaper(s, knight_offsets);
    t.king_attacks[s] = Leaper(s, king_offsets);
    // 9. Rays.
    for (int d = 1; d <= 8; ++d) {
      SquareSet ray = 0;
      for (int f = (s & 7) + file_delta[d], r = (s >> 3) + rank_delta[d]; OnBoard(f, r);
           f += file_delta[d], r += rank_delta[d])
        ray |= SquareBit(r * 8 + f);
      t.ray[d - 1][s] = ray;
    }
  }
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      // 6. Directions and squares between.
      const int d = DirectionOf(a, b);
      t.direction[a][b] = std::uint8_t(d);
      SquareSet between = 0;
      // The walk stops on reaching b, which DirectionOf guarantees lies on the line. Both ends
      // stay out of the set, so a1 to d4 yields b2 and c3.
      if (d != DIR_NONE) {
        for (int f = (a & 7) + file_delta[d], r = (a >> 3) + rank_delta[d]; r * 8 + f != b;
             f += file_delta[d], r += rank_delta[d])
          between |= SquareBit(r * 8 + f);
      }
      t.between[a][b] = between;
      // 8. Distances.
      const int df = std::abs((a & 7) - (b & 7)), dr = std::abs((a >> 3) - (b >> 3));
      // distance is the larger coordinate difference, which is the king-step count.
      t.distance[a][b] = std::uint8_t(df > dr ? df : dr);
      t.manhattan_distance[a][b] = std::uint8_t(df + dr);
    }
  }
  // 7. Lines through a square.
  for (int s = 0; s < 64; ++s) {
    const SquareSet bit = SquareBit(s);
    t.diagonal_lines[s] = bit | t.ray[DIR_NORTH_WEST - 1][s] | t.ray[DIR_NORTH_EAST - 1][s] |
                          t.ray[DIR_SOUTH_WEST - 1][s] | t.ray[DIR_SOUTH_EAST - 1][s];
    t.straight_lines[s] = bit | t.ray[DIR_WEST - 1][s] | t.ray[DIR_EAST - 1][s] |
                          t.ray[DIR_NORTH - 1][s] | t.ray[DIR_SOUTH - 1][s];
    t.queen_lines[s] = t.diagonal_lines[s] | t.straight_lines[s];
  }
}

// Squares with rank index in [rank_lo, rank_hi] and file within file_radius of file.
SquareSet Region(int file, int file_radius, int rank_lo, int rank_hi) {
  SquareSet set = 0;
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7, r = s >> 3;
    if (r >= rank_lo && r <= rank_hi && std::abs(f - file) <= file_radius) set |= SquareBit(s);
  }
  return set;
}

void BuildPawnTables(BoardTables& t) {
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7, r = s >> 3;
    // 10. Pawn attacks.
    SquareSet white = 0, black = 0;
    // White pawns capture to s + 7 (one file left) and s + 9 (one file right), black pawns to s -
    // 9 and s - 7. Edge files lose the capture that would wrap.
    if (r < 7) {
      if (f > 0) white |= SquareBit(s + 7);
      if (f < 7) white |= SquareBit(s + 9);
    }
    if (r > 0) {
      if (f > 0) black |= SquareBit(s - 9);
      if (f < 7) black |= SquareBit(s - 7);
    }
    t.pawn_attacks[WHITE][s] = white;
    t.pawn_attacks[BLACK][s] = black;
    // 11. Passed-pawn masks; 12. attack spans.
    t.passed_pawn_mask[WHITE][s] = r < 7 ? Region(f, 1, r + 1, 7) : 0;
    t.passed_pawn_mask[BLACK][s] = r > 0 ? Region(f, 1, 0, r - 1) : 0;
    const SquareSet adjacent_files = Region(f, 1, 0, 7) & ~Region(f, 0, 0, 7);
    // White spans run from the next rank up to rank index 6, and black spans from rank index 1 up
    // to the rank below; a pawn with no such rank gets 0.
    t.white_attack_span[s] = r < 6 ? adjacent_files & Region(f, 1, r + 1, 6) : 0;
    t.black_attack_span[s] = r > 1 ? adjacent_files & Region(f, 1, 1, r - 1) : 0;
    // 13. Square of the pawn, for pawns on ranks 2 to 7.
    if (r >= 1 && r <= 6) {
      // A white pawn on rank 2 is treated as on rank 3 because of its double step, and wd is the
      // number of ranks left to promotion. So e2 gives rank indices 2 to 7 on every file. Entry 1
      // widens this by one file each way and one rank down and adds the pawn's neighbours. Black
      // mirrors this, treating rank 7 as rank 6.
      const int wr = r > 2 ? r : 2, wd = 7 - wr;
      t.pawn_square[0][s] = Region(f, wd, wr, 7);
      t.pawn_square[1][s] = Region(f, wd + 1, wr - 1, 7) | t.king_attacks[s];
      const int br = r < 5 ? r : 5, bd = br;
      t.pawn_square[2][s] = Region(f, bd + 1, 0, br + 1) | t.king_attacks[s];
      t.pawn_square[3][s] = Region(f, bd, 0, br);
    } else {
      // Ranks 1 and 8 get empty regions.
      for (int i = 0; i < 4; ++i) t.pawn_square[i][s] = 0;
    }
  }
  // 14. Pawns out of reach of a king.
  for (int k = 0; k < 64; ++k) {
    const SquareSet king = SquareBit(k);
    SquareSet w0 = 0, w1 = 0, b0 = 0, b1 = 0;
    // Only squares 8 to 55 are scanned, so the empty regions of ranks 1 and 8 never mark those
    // squares as out of reach.
    for (int p = 8; p < 56; ++p) {
      if (!(t.pawn_square[0][p] & king)) w0 |= SquareBit(p);
      if (!(t.pawn_square[1][p] & king)) w1 |= SquareBit(p);
      if (!(t.pawn_square[2][p] & king)) b0 |= SquareBit(p);
      if (!(t.pawn_square[3][p] & king)) b1 |= SquareBit(p);
    }
    t.white_pawns_out_of_reach[k][0] = w0;
    t.white_pawns_out_of_reach[k][1] = w1;
    t.black_pawns_out_of_reach[k][0] = b0;
    t.black_pawns_out_of_reach[k][1] = b1;
  }
}

// Constant-initialised, so it is zero before any dynamic initialisation in any unit runs.
int initializer_count = 0;

}  // namespace

BoardTablesInitializer::BoardTablesInitializer() {
  // Static initialisation runs on one thread; the first instance builds.
  if (initializer_count++ != 0) return;
  BoardTables& t = board_tables_storage;
  DrawKeys(t);
  BuildLines(t);
  BuildGeometry(t);
  BuildPawnTables(t);
}
