/*
 * Tests the pawn-structure analysis that fills an EvaluationWorkArea and the piece lists that
 * depend on it. A helper clears a fresh work area, then runs BuildPassedPawns, ComputeFileFlags,
 * ComputeKingWings and ComputePawnMaps in that order. Each test analyses small FEN positions and
 * compares the per-colour PawnFields sets, the wing majorities, closedness, or the knight and
 * endgame piece lists against square sets written out with Squares. The last test checks that a
 * colour-mirrored position gives the byte-swapped sets of the other colour.
 */
#include <gtest/gtest.h>

#include "evaluation/endgame_piece_terms.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/middlegame_piece_terms.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::MirrorFen;
using evaluation_test::Squares;

namespace {

// Each call works on its own local work area, cleared before any builder runs, so no result leaks
// from one position into the next. The builders run in one fixed order, and every test that uses
// this helper sees the state left after all four.
EvaluationWorkArea Analyse(const BOARD& board) {
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  ComputePawnMaps(work, board);
  return work;
}

// Converts the FEN first, so FEN cases and board cases go through the same four builders.
EvaluationWorkArea Analyse(const char* fen) {
  return Analyse(BoardFromFen(fen));
}

// White has a2 and e2, black has d5. The a2 pawn is passed because no black pawn stands on the a-
// or b-file ahead of it. e2 and d5 are on adjacent files facing each other, so neither is passed.
// The list keeps squares in ascending order, so a2 comes before e2.
TEST(PawnLists, AscendingSquaresAndPassedPawns) {
  const EvaluationWorkArea work = Analyse("4k3/8/8/3p4/8/8/P3P3/4K3 w - - 0 1");
  const PawnFields& white = work.pawns[WHITE];
  ASSERT_EQ(white.pawn_count, 2);
  EXPECT_EQ(white.pawn_squares[0], evaluation_test::Sq("a2"));
  EXPECT_EQ(white.pawn_squares[1], evaluation_test::Sq("e2"));
  EXPECT_EQ(white.passed_pawns, Squares({"a2"}));
  EXPECT_EQ(white.passed_count, 1);
  EXPECT_EQ(work.pawns[BLACK].pawn_count, 1);
  EXPECT_EQ(work.pawns[BLACK].passed_pawns, 0u);
  EXPECT_EQ(work.pawns[BLACK].passed_count, 0);
}

// Only BuildPassedPawns runs here, which is enough to fill the pawn list. The loop checks strictly
// rising squares, and h3 coming last shows that rank 3 sorts after rank 2. All 14 pawns count as
// passed because black has no pawns.
TEST(PawnLists, FourteenPawnsOfOneColourFit) {
  // The most pawns of one colour that a valid position holds.
  const BOARD board = BoardFromFen("k7/8/8/8/8/PPPPPPPP/PPPPPP2/7K w - - 0 1");
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ASSERT_EQ(work.pawns[WHITE].pawn_count, 14);
  // The list capacity must hold the largest legal count of one colour's pawns.
  EXPECT_LE(14, MAX_LISTED_PAWNS);
  for (int i = 1; i < 14; ++i)
    EXPECT_LT(work.pawns[WHITE].pawn_squares[i - 1], work.pawns[WHITE].pawn_squares[i]);
  EXPECT_EQ(work.pawns[WHITE].pawn_squares[13], evaluation_test::Sq("h3"));
  EXPECT_EQ(work.pawns[WHITE].passed_count, 14);
}

TEST(PawnLists, PieceListsHoldEveryPieceOfAValidPosition) {
  // 62 white knights and the two kings: the black king in the corner is
  // attacked by two knights only, so set-up accepts the position.
  const BOARD board = BoardFromFen(
      "NNNNNNNk/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/KNNNNNNN b - - 0 1");
  const SquareSet knights = board.sides[WHITE].knights;
  // Rank 8 holds 7 knights, ranks 7 to 2 hold 48 and rank 1 holds 7. The 62 in total must equal
  // MAX_LISTED_PIECES.
  ASSERT_EQ(ZoraxBasic::PopCount(knights), MAX_LISTED_PIECES);

  // The middle-game knight term lists every knight, lowest square first.
  EvaluationWorkArea work = Analyse(board);
  // The loop below checks that the list rises strictly and that its union equals the knight set.
  // Together these rule out both a missed knight and a doubled one.
  EvaluateKnightsMiddlegame(work, board, WHITE);
  const KnightList& list = work.knight_lists[WHITE];
  ASSERT_EQ(list.count, MAX_LISTED_PIECES);
  SquareSet listed = 0;
  for (int i = 0; i < list.count; ++i) {
    if (i > 0) {
      EXPECT_LT(list.squares[i - 1], list.squares[i]);
    }
    listed |= ZoraxBasic::SquareBit(list.squares[i]);
  }
  EXPECT_EQ(listed, knights);

  // The endgame piece list: the first four squares, then 58 pairs and the
  // terminating pair.
  PieceList pieces;
  pieces.Clear();
  // The knights on squares 1 to 4 fill the four direct slots. Each remaining knight is reached
  // through FindPiecePair, where pair n gives square n + 5. The entry after pair 57 holds 0 and
  // ends the list.
  WhiteKnightTerm(work, board, pieces);
  EXPECT_EQ(pieces.count[WHITE], MAX_LISTED_PIECES);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pieces.squares[WHITE][i], i + 1);
  for (int n = 0; n < MAX_LISTED_PIECES - 4; ++n)
    EXPECT_EQ(FindPiecePair(pieces, KNIGHT, n), n + 5);
  EXPECT_EQ(pieces.pairs[MAX_LISTED_PIECES - 4][0], 0);
}

// A list whose count is already nonzero counts as built. ListPawnSquares leaves it alone, so white
// keeps the planted square 63 although the board has two white pawns, while black's empty list is
// filled. A caller that wants a rebuild must clear the list first.
TEST(PawnLists, AnExistingListIsKept) {
  const BOARD board = BoardFromFen("4k3/8/8/3p4/8/8/P3P3/4K3 w - - 0 1");
  EvaluationWorkArea work;
  work.Clear();
  work.pawns[WHITE].pawn_count = 1;
  work.pawns[WHITE].pawn_squares[0] = 63;
  ListPawnSquares(board, work);
  EXPECT_EQ(work.pawns[WHITE].pawn_count, 1);
  EXPECT_EQ(work.pawns[WHITE].pawn_squares[0], 63);
  EXPECT_EQ(work.pawns[BLACK].pawn_count, 1);
}

// An advance span is the set of squares a pawn can walk through before an enemy pawn controls the
// next square or a pawn blocks it.
TEST(AdvanceSpans, StopAtPawnsAndEnemyControl) {
  // e2 walks to e5 (d7 controls e6); d7 walks down to d4 (e2 controls d3).
  EvaluationWorkArea work = Analyse("4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1");
  EXPECT_EQ(work.pawns[WHITE].advance_spans, Squares({"e3", "e4", "e5"}));
  EXPECT_EQ(work.pawns[BLACK].advance_spans, Squares({"d6", "d5", "d4"}));
  // These are the attacks from e2 and from each span square e3 to e5, which together cover d3 to
  // d6 and f3 to f6.
  EXPECT_EQ(work.pawns[WHITE].span_attacks,
            Squares({"d3", "f3", "d4", "f4", "d5", "f5", "d6", "f6"}));
  // A pawn ahead stops the walk; a piece does not.
  work = Analyse("4k3/8/4p3/8/8/4n3/4P3/4K3 w - - 0 1");
  EXPECT_EQ(work.pawns[WHITE].advance_spans, Squares({"e3", "e4", "e5"}));
  // e3 is attacked once by each side (d4, f2): nobody controls it, the walk goes on.
  work = Analyse("4k3/8/8/8/3p4/8/4PP2/4K3 w - - 0 1");
  // After e3, the d4 pawn attacks nothing on the e- or f-file, since its only targets are c3 and
  // e3. So both white walks run to the last rank.
  EXPECT_EQ(work.pawns[WHITE].advance_spans,
            Squares({"e3", "e4", "e5", "e6", "e7", "e8", "f3", "f4", "f5", "f6", "f7", "f8"}));
  EXPECT_EQ(work.pawns[BLACK].advance_spans, 0u);  // d3 is white's
}

// White has a2, c2, d2 and h2. c2 and d2 support each other, while a2 and h2 have no own pawn next
// to them. Black's lone a7 pawn is isolated too.
TEST(IsolatedPawns, NoOwnPawnOnAnAdjacentFile) {
  const EvaluationWorkArea work = Analyse("4k3/p7/8/8/8/8/P1PP3P/4K3 w - - 0 1");
  EXPECT_EQ(work.pawns[WHITE].isolated_pawns, Squares({"a2", "h2"}));
  EXPECT_EQ(work.pawns[BLACK].isolated_pawns, Squares({"a7"}));
}

TEST(BackwardPawns, Cases) {
  // Each case gives the white sets expected for backward and home-backward pawns; black's sets are
  // not checked.
  struct Case {
    const char* what;
    const char* fen;
    SquareSet backward, home_backward;
  } cases[] = {
      {"behind its neighbour, advance square held by the enemy",
       "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1", Squares({"d3"}), Squares({"d3"})},
      {"through its double step", "4k3/8/8/4p3/8/8/3P4/4K3 w - - 0 1", Squares({"d2"}),
       Squares({"d2"})},
      // The sets are cached per pawn structure, so a piece on the
      // double-step square must not change them.
      {"through its double step, a knight on the square", "4k3/8/8/4p3/8/3N4/3P4/4K3 w - - 0 1",
       Squares({"d2"}), Squares({"d2"})},
      {"phalanx pawn on the third rank: backward, not home-backward",
       "4k3/8/8/2p1p3/8/3PP3/8/4K3 w - - 0 1", Squares({"d3"}), 0},
      {"phalanx pawn on the fourth rank: not backward", "4k3/8/2p1p3/8/3PP3/8/8/4K3 w - - 0 1", 0,
       0},
      {"supported by a neighbour's advance: not backward", "4k3/8/8/4p3/8/3P4/2P5/4K3 w - - 0 1", 0,
       0},
  };
  for (const Case& c : cases) {
    const EvaluationWorkArea work = Analyse(c.fen);
    EXPECT_EQ(work.pawns[WHITE].backward_pawns, c.backward) << c.what;
    EXPECT_EQ(work.pawns[WHITE].home_backward_pawns, c.home_backward) << c.what;
  }
}

// Wing 0 is the queen side and wing 1 the king side. A wing with no majority expects an all-zero
// WingMajority.
TEST(WingMajorities, Cases) {
  struct Case {
    const char* what;
    const char* fen;
    // From the cases: side is 1 for white, 2 for black and 0 for none. files_held counts the files
    // the majority side holds, opposing_pawns counts the other side's pawns, and zone is a file
    // mask with bit 0 for the a-file. So 0x07 is a..c, 0x0f is a..d and 0xe0 is f..h.
    WingMajority queen_side, king_side;
  } cases[] = {
      {"white three against two: zone a..c",
       "4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1",
       {1, 3, 2, 0x07},
       {0, 0, 0, 0}},
      {"black three against two on the king side: zone f..h",
       "4k3/5ppp/8/8/8/8/6PP/4K3 w - - 0 1",
       {0, 0, 0, 0},
       {2, 3, 2, 0xe0}},
      {"white two against one: zone a..b",
       "4k3/8/p7/8/8/8/PP6/4K3 w - - 0 1",
       {1, 2, 1, 0x03},
       {0, 0, 0, 0}},
      {"balanced start position",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"black two against one, found after the rule for few pawns",
       "4k3/2pp4/8/8/8/8/3P4/4K3 w - - 0 1",
       {2, 2, 1, 0x0f},
       {0, 0, 0, 0}},
      {"white four against three: zone a..d",
       "4k3/ppp5/8/8/8/8/PPPP4/4K3 w - - 0 1",
       {1, 4, 3, 0x0f},
       {0, 0, 0, 0}},
      {"black two against one: zone a..b",
       "4k3/pp6/8/8/8/8/P7/4K3 w - - 0 1",
       {2, 2, 1, 0x03},
       {0, 0, 0, 0}},
      {"black three against two: zone a..c",
       "4k3/ppp5/8/8/8/8/PP6/4K3 w - - 0 1",
       {2, 3, 2, 0x07},
       {0, 0, 0, 0}},
      {"a lone d-pawn is no majority (rule 5 before the zone a..d)",
       "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1",
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"three white pawns on a..e against two: no majority (rule 8 before zone a..e)",
       "4k3/1p1p4/8/8/8/8/P1P1P3/4K3 w - - 0 1",
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"white four files against three pawns: zone a..e",
       "4k3/ppp5/8/8/8/8/PPP1P3/4K3 w - - 0 1",
       {1, 4, 3, 0x1f},
       {0, 0, 0, 0}},
      {"black four files against three pawns: zone a..e",
       "4k3/ppp1p3/8/8/8/8/PPP5/4K3 w - - 0 1",
       {2, 4, 3, 0x1f},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const EvaluationWorkArea work = Analyse(c.fen);
    for (int wing = 0; wing < 2; ++wing) {
      const WingMajority& got = work.wing_majority[wing];
      const WingMajority& want = wing == 0 ? c.queen_side : c.king_side;
      EXPECT_EQ(got.side, want.side) << c.what << " wing " << wing;
      EXPECT_EQ(got.files_held, want.files_held) << c.what << " wing " << wing;
      EXPECT_EQ(got.opposing_pawns, want.opposing_pawns) << c.what << " wing " << wing;
      EXPECT_EQ(got.zone, want.zone) << c.what << " wing " << wing;
    }
  }
}

// The limited cases show that closedness is clamped: a raw 16 comes out as 15 and a raw -16 as 1.
TEST(Closedness, Cases) {
  struct Case {
    const char* fen;
    int closedness;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},  // 12 + 0 - 2 - 2 - 4
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 11},                        // 16 - 1 + (2 - 2 - 4)
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 15},                           // 16, limited
      {"4k3/2pppp2/2pppp2/8/8/2PPPP2/2PPPP2/4K3 w - - 0 1", 1},         // -16, limited
      {"4k3/1ppppppp/8/8/8/8/PPPPPPP1/4K3 w - - 0 1", 7},               // 13 + 1 - 2 - 1 - 4
  };
  for (const Case& c : cases) EXPECT_EQ(Analyse(c.fen).closedness, c.closedness) << c.fen;
}

// Every pawn set of a position equals the mirrored set of the other colour
// in the colour-mirrored position.
TEST(PawnSets, ColourMirror) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1",
      "4k3/8/8/2p1p3/8/3PP3/8/4K3 w - - 0 1",
      "4k3/pp3p1p/2p3p1/3pP3/3P1P2/2P5/PP4PP/4K3 w - - 0 1",
      "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R b KQ - 0 1",
      "4k3/1p1p1p1p/p1p1p1p1/8/1P6/P1PPPPPP/8/4K3 w - - 0 1",
      "4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1",
  };
  // Swapping the bytes reverses the order of the ranks, which is how the colour mirror moves each
  // square. File-based values such as counts, pawnless_files, open_file and the wing fields are
  // compared without flipping.
  auto flip = [](SquareSet s) { return __builtin_bswap64(s); };
  for (const char* fen : fens) {
    const EvaluationWorkArea a = Analyse(fen);
    const EvaluationWorkArea b = Analyse(MirrorFen(fen).c_str());
    for (int c = WHITE; c <= BLACK; ++c) {
      const PawnFields& x = a.pawns[c];
      // Each colour in the first position is compared with the opposite colour in the mirrored
      // one.
      const PawnFields& y = b.pawns[c ^ 1];
      EXPECT_EQ(flip(x.passed_pawns), y.passed_pawns) << fen;
      EXPECT_EQ(x.passed_count, y.passed_count) << fen;
      EXPECT_EQ(x.pawn_count, y.pawn_count) << fen;
      EXPECT_EQ(flip(x.pawn_attacks), y.pawn_attacks) << fen;
      EXPECT_EQ(flip(x.pawn_attacks_once), y.pawn_attacks_once) << fen;
      EXPECT_EQ(flip(x.pawn_attacks_twice), y.pawn_attacks_twice) << fen;
      EXPECT_EQ(flip(x.pawn_controlled), y.pawn_controlled) << fen;
      EXPECT_EQ(flip(x.defended_pawns), y.defended_pawns) << fen;
      EXPECT_EQ(flip(x.blocked_pawns), y.blocked_pawns) << fen;
      EXPECT_EQ(flip(x.stopped_pawns), y.stopped_pawns) << fen;
      EXPECT_EQ(flip(x.phalanx_pawns), y.phalanx_pawns) << fen;
      EXPECT_EQ(flip(x.doubled_pawns), y.doubled_pawns) << fen;
      EXPECT_EQ(flip(x.advance_spans), y.advance_spans) << fen;
      EXPECT_EQ(flip(x.span_attacks), y.span_attacks) << fen;
      EXPECT_EQ(flip(x.isolated_pawns), y.isolated_pawns) << fen;
      EXPECT_EQ(flip(x.backward_pawns), y.backward_pawns) << fen;
      EXPECT_EQ(flip(x.home_backward_pawns), y.home_backward_pawns) << fen;
      for (int f = 0; f < 8; ++f) EXPECT_EQ(x.file_pawn_counts[f], y.file_pawn_counts[f]) << fen;
      EXPECT_EQ(a.pawnless_files[c], b.pawnless_files[c ^ 1]) << fen;
    }
    EXPECT_EQ(flip(a.stacked_or_rammed), b.stacked_or_rammed) << fen;
    EXPECT_EQ(a.closedness, b.closedness) << fen;
    EXPECT_EQ(a.open_file, b.open_file) << fen;
    for (int wing = 0; wing < 2; ++wing) {
      const WingMajority& x = a.wing_majority[wing];
      const WingMajority& y = b.wing_majority[wing];
      // Mirroring swaps white's 1 and black's 2, while 0 for no majority stays 0. The wing index
      // is not swapped because the mirror keeps files in place.
      EXPECT_EQ(x.side == 0 ? 0 : 3 - x.side, y.side) << fen;
      EXPECT_EQ(x.files_held, y.files_held) << fen;
      EXPECT_EQ(x.opposing_pawns, y.opposing_pawns) << fen;
      EXPECT_EQ(x.zone, y.zone) << fen;
    }
  }
}

}  // namespace
