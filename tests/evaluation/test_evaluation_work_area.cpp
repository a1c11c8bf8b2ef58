/*
 * Checks the per-evaluation work area and the functions that fill it from a board: after Clear
 * resets the area, passed pawns, bishop pairs, file flags, king wings and pawn maps are computed
 * into it. Analyse runs them with ComputeKingWings before ComputePawnMaps, because the latter adds
 * pawn attacks onto the attacked squares the former set. Square sets use a1 as bit 0 and files
 * count from a as 0. The cases fix attack counting, edge-of-board behaviour, and which pawn sets
 * are skipped when the pawn cache has already supplied them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "evaluation/evaluation_work_area.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Squares;

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A cleared work area filled the way a miss of the pawn cache fills it.
EvaluationWorkArea Analyse(const BOARD& board) {
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ComputeBishopPairs(work, board);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  // Must come after ComputeKingWings, since it adds the pawn attacks to the king squares already
  // in attacked_squares.
  ComputePawnMaps(work, board);
  return work;
}

TEST(EvaluationWorkArea, ClearZeroesEverythingButThePawnScore) {
  EvaluationWorkArea work;
  // Filling every byte, padding included, with 0xa5 means only a Clear that overwrites the whole
  // object passes the byte scan.
  std::memset(static_cast<void*>(&work), 0xa5, sizeof(work));
  work.Clear();
  EXPECT_EQ(work.pawn_score, PACKED_ZERO);
  // Overwriting pawn_score with 0 makes the scan demand zero of every other byte.
  work.pawn_score = 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&work);
  for (std::size_t i = 0; i < sizeof(work); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(ComputePawnMaps, StartPosition) {
  const EvaluationWorkArea work = Analyse(BoardFromFen(START));
  // With a1 as bit 0, 0xff00 is rank 2 and 0xff0000 is rank 3.
  const SquareSet rank2 = 0xff00ull, rank3 = 0xff0000ull, rank6 = 0xff0000000000ull,
                  rank7 = 0xff000000000000ull;
  const PawnFields& white = work.pawns[WHITE];
  const PawnFields& black = work.pawns[BLACK];
  EXPECT_EQ(white.pawn_attacks, rank3);
  // a3 and h3 each have one attacker (b2, g2); every other third-rank square has two.
  EXPECT_EQ(white.pawn_attacks_once, Squares({"a3", "h3"}));
  EXPECT_EQ(white.pawn_attacks_twice, rank3 & ~Squares({"a3", "h3"}));
  EXPECT_EQ(black.pawn_attacks, rank6);
  EXPECT_EQ(black.pawn_attacks_twice, rank6 & ~Squares({"a6", "h6"}));
  // No square is attacked by both sides, so each side controls exactly what it attacks.
  EXPECT_EQ(white.pawn_controlled, rank3);
  EXPECT_EQ(black.pawn_controlled, rank6);
  for (int c = WHITE; c <= BLACK; ++c) {
    EXPECT_EQ(work.pawns[c].defended_pawns, 0u);
    EXPECT_EQ(work.pawns[c].blocked_pawns, 0u);
    EXPECT_EQ(work.pawns[c].stopped_pawns, 0u);
    EXPECT_EQ(work.pawns[c].doubled_pawns, 0u);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(work.pawns[c].file_pawn_counts[f], 1);
    EXPECT_TRUE(work.pieces[c].bishop_pair);
    // The e-file kings count as the centre wing.
    EXPECT_EQ(work.pieces[c].king_wing, CENTRE_WING);
  }
  // Every pawn has a neighbour on the same rank, so the whole second rank is phalanx.
  EXPECT_EQ(white.phalanx_pawns, rank2);
  EXPECT_EQ(black.phalanx_pawns, rank7);
  EXPECT_EQ(work.stacked_or_rammed, 0u);
  // 255 marks that no file is free of pawns.
  EXPECT_EQ(work.open_file, 255);
  EXPECT_EQ(work.pawnless_files[WHITE], 0);
  EXPECT_EQ(work.pawnless_file_count[BLACK], 0);
  // The king's neighbourhood, then the pawn attacks.
  EXPECT_EQ(work.pieces[WHITE].attacked_squares, rank3 | Squares({"d1", "f1", "d2", "e2", "f2"}));
}

TEST(ComputePawnMaps, PawnsAttackingEachOther) {
  const EvaluationWorkArea work = Analyse(BoardFromFen("4k3/8/8/1p6/P7/8/8/4K3 w - - 0 1"));
  // a4 attacks only b5 and b5 attacks a4 and c4, so each pawn attacks the other while neither is
  // blocked.
  EXPECT_EQ(work.pawns[WHITE].pawn_attacks, Squares({"b5"}));
  EXPECT_EQ(work.pawns[BLACK].pawn_attacks, Squares({"a4", "c4"}));
  EXPECT_EQ(work.pawns[WHITE].blocked_pawns | work.pawns[BLACK].blocked_pawns, 0u);
  EXPECT_EQ(work.pawns[WHITE].pawn_controlled, Squares({"b5"}));
  EXPECT_EQ(work.pawns[BLACK].pawn_controlled, Squares({"a4", "c4"}));
  // Pawns on the a-file do not attack round the edge of the board.
  EXPECT_EQ(work.pawns[WHITE].pawn_attacks_once, Squares({"b5"}));
}

TEST(ComputePawnMaps, ControlByCountingAttacks) {
  // d4 is attacked twice by black (c5, e5) and once by white (e3): black's.
  // f4 is attacked once by black (e5) and twice by white (e3, g3): white's.
  const EvaluationWorkArea work = Analyse(BoardFromFen("4k3/8/8/2p1p3/8/4P1P1/8/4K3 w - - 0 1"));
  // Control goes to the side with more pawn attackers on the square, not to whichever side attacks
  // it at all.
  EXPECT_TRUE(work.pawns[BLACK].pawn_controlled & Squares({"d4"}));
  EXPECT_FALSE(work.pawns[WHITE].pawn_controlled & Squares({"d4"}));
  EXPECT_TRUE(work.pawns[WHITE].pawn_controlled & Squares({"f4"}));
  EXPECT_FALSE(work.pawns[BLACK].pawn_controlled & Squares({"f4"}));
  EXPECT_EQ(work.pawns[WHITE].pawn_attacks_twice, Squares({"f4"}));
}

TEST(ComputePawnMaps, StackedAndRammedPawns) {
  // Stacked covers a pawn with its own pawn straight ahead (e2 behind e3, e7 behind e6) and both
  // pawns of a ram (e4 against e5); blocked covers any pawn with something on its advance square.
  struct Case {
    const char* fen;
    SquareSet doubled_white, stacked, blocked_white, blocked_black;
  } cases[] = {
      {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", Squares({"e2", "e3"}), Squares({"e2"}), Squares({"e2"}),
       0},
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 0, Squares({"e4", "e5"}), Squares({"e4"}),
       Squares({"e5"})},
      {"4k3/4p3/4p3/8/8/8/8/4K3 w - - 0 1", 0, Squares({"e7"}), 0, Squares({"e7"})},
      // A piece in front blocks but does not stack.
      {"4k3/8/8/8/4n3/4P3/8/4K3 w - - 0 1", 0, 0, Squares({"e3"}), 0},
  };
  for (const Case& c : cases) {
    const EvaluationWorkArea work = Analyse(BoardFromFen(c.fen));
    EXPECT_EQ(work.pawns[WHITE].doubled_pawns, c.doubled_white) << c.fen;
    EXPECT_EQ(work.stacked_or_rammed, c.stacked) << c.fen;
    EXPECT_EQ(work.pawns[WHITE].blocked_pawns, c.blocked_white) << c.fen;
    EXPECT_EQ(work.pawns[BLACK].blocked_pawns, c.blocked_black) << c.fen;
  }
}

TEST(ComputePawnMaps, StoppedDefendedAndPhalanxPawns) {
  // e4 cannot advance safely (d6 attacks e5); d6 cannot either (e4 attacks d5).
  EvaluationWorkArea work = Analyse(BoardFromFen("4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1"));
  // A stopped pawn's advance square is empty but attacked by an enemy pawn, so the pawn is not
  // blocked.
  EXPECT_EQ(work.pawns[WHITE].stopped_pawns, Squares({"e4"}));
  EXPECT_EQ(work.pawns[BLACK].stopped_pawns, Squares({"d6"}));
  EXPECT_EQ(work.pawns[WHITE].blocked_pawns, 0u);

  work = Analyse(BoardFromFen("4k3/8/8/8/3P4/2P5/PP5P/4K3 w - - 0 1"));
  // b2 guards c3 and c3 guards d4; a2, b2 and h2 have no pawn diagonally behind them.
  EXPECT_EQ(work.pawns[WHITE].defended_pawns, Squares({"c3", "d4"}));
  // a2 and b2 stand side by side; h2 has no neighbour on its rank.
  EXPECT_EQ(work.pawns[WHITE].phalanx_pawns, Squares({"a2", "b2"}));

  // h2 and a3 (h5 and a6) are no phalanx across the board's edge.
  work = Analyse(BoardFromFen("4k3/8/p7/7p/8/P7/7P/4K3 w - - 0 1"));
  // h2 and a3 are consecutive square numbers (15 and 16), so a one-square shift without a file
  // mask would pair them.
  EXPECT_EQ(work.pawns[WHITE].phalanx_pawns, 0u);
  EXPECT_EQ(work.pawns[BLACK].phalanx_pawns, 0u);
}

TEST(ComputePawnMaps, CachedSetsAreLeftToThePawnCache) {
  const BOARD board = BoardFromFen("4k3/8/8/4p3/4P3/3P4/7P/4K3 w - - 0 1");
  EvaluationWorkArea work;
  work.Clear();
  // With the hit flag set, ComputePawnMaps still builds the blocked pawns, file counts and stacked
  // set, but leaves spans, isolated and backward pawns and closedness at their cleared values.
  work.pawn_entry_hit = true;
  ComputePawnMaps(work, board);
  EXPECT_EQ(work.pawns[WHITE].blocked_pawns, Squares({"e4"}));
  EXPECT_EQ(work.pawns[WHITE].file_pawn_counts[3], 1);
  EXPECT_EQ(work.stacked_or_rammed, Squares({"e4", "e5"}));
  EXPECT_EQ(work.pawns[WHITE].advance_spans, 0u);
  EXPECT_EQ(work.pawns[WHITE].span_attacks, 0u);
  EXPECT_EQ(work.pawns[WHITE].isolated_pawns, 0u);
  EXPECT_EQ(work.pawns[WHITE].backward_pawns, 0u);
  EXPECT_EQ(work.closedness, 0);

  work.Clear();
  ComputePawnMaps(work, board);
  // Without the flag these are computed: h2 has no white pawn on the g-file, and d3 is backward.
  EXPECT_EQ(work.pawns[WHITE].isolated_pawns, Squares({"h2"}));
  EXPECT_EQ(work.pawns[WHITE].backward_pawns, Squares({"d3"}));
  EXPECT_NE(work.closedness, 0);
}

TEST(ComputeFileFlags, OpenFile) {
  // open_file is the index of the single file empty of both sides' pawns; two such files (d and e)
  // or all eight give 255. pawnless_files sets bit f when that side has no pawn on file f, for
  // example 0x08 for the d-file.
  struct Case {
    const char* fen;
    int open_file;
    int white_pawnless, black_pawnless;
  } cases[] = {
      {"4k3/ppp1pppp/8/8/8/8/PPP1PPPP/4K3 w - - 0 1", 3, 0x08, 0x08},
      {"4k3/ppp2ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1", 255, 0x18, 0x18},
      {"4k3/ppp1pppp/8/8/8/8/PPPP1PPP/4K3 w - - 0 1", 255, 0x10, 0x08},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 255, 0xff, 0xff},
      {"4k3/ppppppp1/8/8/8/8/PPPPPPP1/4K3 w - - 0 1", 7, 0x80, 0x80},
  };
  for (const Case& c : cases) {
    const EvaluationWorkArea work = Analyse(BoardFromFen(c.fen));
    EXPECT_EQ(work.open_file, c.open_file) << c.fen;
    EXPECT_EQ(work.pawnless_files[WHITE], c.white_pawnless) << c.fen;
    EXPECT_EQ(work.pawnless_files[BLACK], c.black_pawnless) << c.fen;
    // The count is the popcount of the matching mask.
    EXPECT_EQ(work.pawnless_file_count[WHITE], ZoraxBasic::PopCount(c.white_pawnless)) << c.fen;
    EXPECT_EQ(work.pawnless_file_count[BLACK], ZoraxBasic::PopCount(c.black_pawnless)) << c.fen;
  }
}

TEST(ComputeKingWings, WingOfEachFile) {
  // Files a and b give 0, c to f give 2 (CENTRE_WING, as KING_WING_OF_FILE[2] confirms), and g and
  // h give 1.
  const int expected[8] = {0, 0, 2, 2, 2, 2, 1, 1};
  for (int file = 0; file < 8; ++file) {
    // The first rank is written as file empty squares, the king, then 7 - file empty squares: file
    // 3 gives 3K4.
    const std::string fen = "k7/8/8/8/8/8/8/" + (file ? std::string(1, char('0' + file)) : "") +
                            "K" + (file < 7 ? std::string(1, char('0' + 7 - file)) : "") +
                            " w - - 0 1";
    const BOARD board = BoardFromFen(fen);
    EvaluationWorkArea work;
    work.Clear();
    ComputeKingWings(work, board);
    EXPECT_EQ(work.pieces[WHITE].king_wing, expected[file]) << fen;
    // The black king on a8 stays on the queen side in every case.
    EXPECT_EQ(work.pieces[BLACK].king_wing, QUEEN_SIDE_WING) << fen;
    // On the first rank a square's number equals its file, so the king's attacked squares are the
    // king attack table entry at that index.
    EXPECT_EQ(work.pieces[WHITE].attacked_squares, board_tables.king_attacks[file]) << fen;
  }
  EXPECT_EQ(KING_WING_OF_FILE[2], CENTRE_WING);
  // Piece wings differ from king wings: the c-file is queen side and the f-file king side for
  // pieces.
  EXPECT_EQ(PIECE_WING_OF_FILE[2], QUEEN_SIDE_WING);
  EXPECT_EQ(PIECE_WING_OF_FILE[5], KING_SIDE_WING);
}

// A pair needs bishops on both square colours: c1 and g1 are both dark, c1 and d1 differ, and one
// bishop or none gives no pair.
TEST(ComputeBishopPairs, BishopsOnBothColours) {
  struct Case {
    const char* fen;
    bool white, black;
  } cases[] = {
      {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", true, true},
      {"1b2k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1", false, false},  // c1, g1 both dark
      {"4k3/8/8/8/8/8/8/2BBK3 w - - 0 1", true, false},
  };
  for (const Case& c : cases) {
    const EvaluationWorkArea work = Analyse(BoardFromFen(c.fen));
    EXPECT_EQ(work.pieces[WHITE].bishop_pair, c.white) << c.fen;
    EXPECT_EQ(work.pieces[BLACK].bishop_pair, c.black) << c.fen;
  }
}

}  // namespace
