/*
 * Checks the precomputed board tables against hand-worked examples and independent recomputation:
 * the rotated-square index maps, the square geometry, the line-attack lookup entries, the pawn
 * tables and the Zobrist keys. The sliding-attack test builds random occupancies through
 * BOARD::SetUp and compares BishopAttacks and RookAttacks with a square-by-square walk. The key
 * test redraws every key from a generator seeded with 1 and needs the tables to have consumed
 * draws in exactly that order.
 */
#include "board/board_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "board/board.h"
#include "foundation/random.h"

namespace {

using ZoraxBasic::SquareBit;

TEST(BoardTables, RotatedSquareMapsFollowTheirExamples) {
  struct Case {
    const std::uint8_t* map;
    int square;
    int bit;
  };
  const Case cases[] = {
      {diagonal_index, H1, 0},       {diagonal_index, G1, 1},       {diagonal_index, H2, 2},
      {diagonal_index, F1, 3},       {diagonal_index, G2, 4},       {diagonal_index, H3, 5},
      {diagonal_index, A1, 28},      {diagonal_index, E4, 24},      {diagonal_index, H8, 35},
      {diagonal_index, A8, 63},      {file_index, A1, 56},          {file_index, B1, 48},
      {file_index, A2, 57},          {file_index, H8, 7},           {anti_diagonal_index, A1, 0},
      {anti_diagonal_index, A2, 1},  {anti_diagonal_index, B1, 2},  {anti_diagonal_index, A3, 3},
      {anti_diagonal_index, B2, 4},  {anti_diagonal_index, C1, 5},  {anti_diagonal_index, A8, 28},
      {anti_diagonal_index, E4, 32}, {anti_diagonal_index, H1, 35}, {anti_diagonal_index, H8, 63},
  };
  for (const Case& c : cases) EXPECT_EQ(c.map[c.square], c.bit) << c.square;
  // Each map has 64 entries, so a set of size 64 means no two squares share a bit of the rotated
  // occupancy.
  for (const std::uint8_t* map : {diagonal_index, file_index, anti_diagonal_index}) {
    std::set<int> bits(map, map + 64);
    EXPECT_EQ(bits.size(), 64u);
  }
}

TEST(BoardTables, GeometryEdgeCases) {
  const BoardTables& t = board_tables;
  for (int s = 0; s < 64; ++s) {
    // A square paired with itself has direction 0 and an empty between set.
    EXPECT_EQ(t.direction[s][s], 0);
    EXPECT_EQ(t.between[s][s], 0u);
  }
  EXPECT_EQ(t.between[E4][E5], 0u);
  // A1 to B3 is a knight step and lies on no line, so nothing is between and the direction is
  // DIR_NONE.
  EXPECT_EQ(t.between[A1][B3], 0u);
  EXPECT_EQ(t.direction[A1][B3], DIR_NONE);
  EXPECT_EQ(t.between[A1][D4], SquareBit(B2) | SquareBit(C3));
  EXPECT_EQ(t.between[H1][H4], SquareBit(H2) | SquareBit(H3));
  // One example per direction code.
  const int directions[][3] = {{E4, A4, DIR_WEST},       {E4, H4, DIR_EAST},
                               {E4, E8, DIR_NORTH},      {E4, E1, DIR_SOUTH},
                               {E4, B7, DIR_NORTH_WEST}, {E4, H7, DIR_NORTH_EAST},
                               {E4, B1, DIR_SOUTH_WEST}, {E4, H1, DIR_SOUTH_EAST}};
  for (const auto& d : directions) EXPECT_EQ(t.direction[d[0]][d[1]], d[2]) << d[0] << "-" << d[1];
  EXPECT_EQ(t.distance[A1][H8], 7);
  EXPECT_EQ(t.manhattan_distance[A1][H8], 14);
  // ray is indexed by direction code minus one; from F6 north-east it reaches G7 and H8, while
  // east from H3 leaves the board at once.
  EXPECT_EQ(t.ray[DIR_NORTH_EAST - 1][F6], SquareBit(G7) | SquareBit(H8));
  EXPECT_EQ(t.ray[DIR_EAST - 1][H3], 0u);
  EXPECT_EQ(t.queen_lines[A1], t.diagonal_lines[A1] | t.straight_lines[A1]);
  // 15 counts the 7 other file squares, the 7 other rank squares and D4 itself.
  EXPECT_EQ(ZoraxBasic::PopCount(t.straight_lines[D4]), 15);
  EXPECT_EQ(ZoraxBasic::PopCount(t.knight_attacks[A1]), 2);
  EXPECT_EQ(ZoraxBasic::PopCount(t.king_attacks[E4]), 8);
}

TEST(BoardTables, LineAttackEntries) {
  const BoardTables& t = board_tables;
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7;
    // With occupancy index 0 a rook sees its whole rank except its own square; for E4 (28) that is
    // 0xff shifted by 24 with bit 28 cleared.
    EXPECT_EQ(t.rank_attacks[s][0], (0xffull << (8 * (s >> 3))) & ~SquareBit(s));
    for (int j = 0; j < 256; ++j) {
      EXPECT_EQ(t.rank_attacks[s][j] & SquareBit(s), 0u);
      // Flipping the index bit of the square's own file changes nothing, so a lookup need not
      // clear that bit.
      EXPECT_EQ(t.rank_attacks[s][j], t.rank_attacks[s][j ^ (1 << f)]);
    }
  }
  EXPECT_EQ(t.diagonal_mask[A1], 255);
  EXPECT_EQ(t.diagonal_mask[H8], 255);
  // H1 and A8 sit on one-square diagonals, so their mask is 1 and both of their attack entries are
  // empty.
  EXPECT_EQ(t.diagonal_mask[H1], 1);
  EXPECT_EQ(t.diagonal_mask[A8], 1);
  EXPECT_EQ(t.diagonal_attacks[H1][0] | t.diagonal_attacks[H1][1], 0u);
  EXPECT_EQ(t.diagonal_attacks[A8][0] | t.diagonal_attacks[A8][1], 0u);
  EXPECT_EQ(t.anti_diagonal_mask[A1], 1);
  EXPECT_EQ(t.anti_diagonal_mask[H1], 255);
}

// Sliding attacks through the rotated occupancies equal a square-by-square walk.
TEST(BoardTables, RotatedLookupsEqualWalkedAttacks) {
  // The fixed seed makes the 300 trials repeat exactly; about one square in three gets a knight.
  ZoraxRandom::MinStdRandom random(12345);
  for (int trial = 0; trial < 300; ++trial) {
    std::int8_t pieces[64] = {};
    for (int s = 0; s < 64; ++s) pieces[s] = random.Next() % 3 == 0 ? KNIGHT : 0;
    BOARD board;
    board.SetUp(pieces, WHITE, 0, 0);  // not a valid position; the occupancy is what counts
    for (int s = 0; s < 64; ++s) {
      SquareSet bishop = 0, rook = 0;
      for (int d = 1; d <= 8; ++d) {
        // Directions 1 to 4 step west, east, north and south and feed the rook set, 5 to 8 step
        // diagonally and feed the bishop set; index 0 is unused so d can start at 1.
        const int df[] = {0, -1, 1, 0, 0, -1, 1, -1, 1};
        const int dr[] = {0, 0, 0, 1, -1, 1, 1, -1, -1};
        for (int f = (s & 7) + df[d], r = (s >> 3) + dr[d]; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += df[d], r += dr[d]) {
          (d <= 4 ? rook : bishop) |= SquareBit(r * 8 + f);
          // The first occupied square joins the attack set before the walk stops, as a slider may
          // capture it.
          if (pieces[r * 8 + f]) break;
        }
      }
      ASSERT_EQ(board.BishopAttacks(s), bishop) << trial << " " << s;
      ASSERT_EQ(board.RookAttacks(s), rook) << trial << " " << s;
    }
  }
}

TEST(BoardTables, PawnTables) {
  const BoardTables& t = board_tables;
  for (int file = 0; file < 8; ++file) {
    // A white pawn on rank 8 and a black pawn on rank 1 attack nothing.
    EXPECT_EQ(t.pawn_attacks[WHITE][56 + file], 0u);
    EXPECT_EQ(t.pawn_attacks[BLACK][file], 0u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.pawn_square[i][file], 0u);
      EXPECT_EQ(t.pawn_square[i][56 + file], 0u);
    }
  }
  EXPECT_EQ(t.pawn_attacks[WHITE][A1], SquareBit(B2));
  EXPECT_EQ(t.pawn_attacks[BLACK][E5], SquareBit(D4) | SquareBit(F4));
  EXPECT_EQ(t.pawn_square[0][E2], t.pawn_square[0][E3]);
  EXPECT_EQ(t.pawn_square[0][E2], 0xffffffffffff0000ull);  // ranks 3-8
  const SquareSet last_ranks = 0xff000000000000ffull;
  for (int k = 0; k < 64; ++k)
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(t.white_pawns_out_of_reach[k][side] & last_ranks, 0u);
      EXPECT_EQ(t.black_pawns_out_of_reach[k][side] & last_ranks, 0u);
    }
  EXPECT_EQ(t.passed_pawn_mask[WHITE][E6], SquareBit(D7) | SquareBit(E7) | SquareBit(F7) |
                                               SquareBit(D8) | SquareBit(E8) | SquareBit(F8));
  // The attack span stops before rank 8, so a white pawn on A5 covers only B6 and B7, and one on
  // E7 covers nothing.
  EXPECT_EQ(t.white_attack_span[A5], SquareBit(B6) | SquareBit(B7));
  EXPECT_EQ(t.white_attack_span[E7], 0u);
  EXPECT_EQ(t.black_attack_span[H4], SquareBit(G3) | SquareBit(G2));
}

// The keys are the fixed generator's draws in index order, four draws per
// key, a repeated key replaced by the next one, then the en-passant keys.
TEST(BoardTables, KeysAreTheFixedSeedDrawsInOrder) {
  EXPECT_EQ(board_tables.zobrist_piece_square[0][0], 0x0C2AACD93AF141A7ull);
  ZoraxRandom::MinStdRandom generator(1);
  auto next = [&generator] {
    std::uint64_t v = 0;
    // Each key joins the low 16 bits of four draws, the first draw in the lowest bits.
    for (int i = 0; i < 4; ++i) v |= std::uint64_t(generator.Next() & 0xffff) << (16 * i);
    return v;
  };
  std::set<std::uint64_t> seen;
  for (int square = 0; square < 64; ++square)
    for (int code = -6; code <= 6; ++code) {
      std::uint64_t key = next();
      while (seen.count(key)) key = next();
      seen.insert(key);
      ASSERT_EQ(board_tables.zobrist_piece_square[square][code + 6], key) << square << " " << code;
    }
  EXPECT_EQ(seen.size(), 832u);
  for (int file = 0; file < 8; ++file) {
    // The en-passant keys follow the piece keys, drawn alternately for index file and index 8 +
    // file.
    EXPECT_EQ(board_tables.zobrist_en_passant[file], next());
    EXPECT_EQ(board_tables.zobrist_en_passant[8 + file], next());
  }
}

}  // namespace
