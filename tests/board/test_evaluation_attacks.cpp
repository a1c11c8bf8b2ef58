#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/evaluation_attacks.h"
#include "board/move_generator.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using ZoraxBasic::SquareBit;

namespace {

SquareSet Squares(std::initializer_list<int> squares) {
  SquareSet set = 0;
  for (int s : squares) set |= SquareBit(s);
  return set;
}

constexpr SquareSet RANK_1_TO_3 = 0x0000000000ffffffull;
constexpr SquareSet RANK_6_TO_8 = 0xffffff0000000000ull;

TEST(NearbyPieceRegions, ExamplesAndCornerClamping) {
  EXPECT_EQ(nearby_piece_regions[WHITE][A1][1],
            Squares({A1, B1, C1, D1, A2, B2, C2, D2, A3, B3, C3, D3, A4, B4, C4}));
  EXPECT_EQ(nearby_piece_regions[BLACK][E4][0],
            Squares({C3, D3, E3, F3, G3, C4, D4, E4, F4, G4, C5, D5,
                     E5, F5, G5, D2, E2, F2, D6, E6, F6, E1, E7}));
  // a1: files a..d for the piece kinds (centred on b), a..c for pawns.
  const SquareSet files_a_to_c = 0x0707070707070707ull, files_a_to_d = 0x0f0f0f0f0f0f0f0full;
  for (int kind = 1; kind < 5; ++kind) {
    EXPECT_EQ(nearby_piece_regions[WHITE][A1][kind] & ~files_a_to_d, 0u) << kind;
    EXPECT_NE(nearby_piece_regions[WHITE][A1][kind] & SquareBit(D1), 0u) << kind;
  }
  EXPECT_EQ(nearby_piece_regions[WHITE][A1][0] & ~files_a_to_c, 0u);
  EXPECT_NE(nearby_piece_regions[WHITE][A1][0] & SquareBit(C1), 0u);
  // Rook and queen regions: two files and two ranks around the (clamped) centre.
  EXPECT_EQ(nearby_piece_regions[WHITE][H8][3],
            Squares({E6, F6, G6, H6, E7, F7, G7, H7, E8, F8, G8, H8}));
}

TEST(SideAttacks, StartPosition) {
  const BOARD board = BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // Ranks 2 and 3, and rank 1 but the corners.
  EXPECT_EQ(SideAttacks(board, WHITE), 0x0000000000ffff7eull);
  EXPECT_EQ(SideAttacks<BLACK>(board), 0x7effff0000000000ull);
}

TEST(SideAttacks, PawnsDoNotWrapAcrossTheBoardEdge) {
  const BOARD board = BoardFromFen("4k3/p6p/8/8/8/8/P6P/4K3 w - - 0 1");
  EXPECT_EQ(SideAttacks(board, WHITE) & 0x0000000000ff0000ull, Squares({B3, G3}));
  EXPECT_EQ(SideAttacks(board, BLACK) & 0x0000ff0000000000ull, Squares({B6, G6}));
}

TEST(SideAttackMask, PiecesNearASquare) {
  const BOARD board = BoardFromFen("6k1/5ppp/8/4N2P/8/2N5/P7/1B2R1K1 w - - 0 1");
  EXPECT_EQ(SideAttackMask(board, BLACK, G8), Squares({F7, G7, H7}));
  // Only the e1 rook lies in its kind's region around g1; the king never counts.
  EXPECT_EQ(SideAttackMask(board, WHITE, G1), Squares({E1}));
}

TEST(KingAttackers, HandComputedPositions) {
  // Rook e1 joins in the last step: it attacks e8, which the reach of the
  // king's f8 neighbour holds (empty, not attacked by a pawn or minor).
  EXPECT_EQ(KingAttackers(BoardFromFen("6k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1"), WHITE, G8),
            Squares({E1}));
  // Bishop b1 sees h7 (a neighbour), knight e5 is within three steps (c3
  // is not), rook e1 reaches f1 on the f7 file, pawn h5 can step next to
  // the h7 pawn's attack squares (a2 cannot).
  EXPECT_EQ(KingAttackers(BoardFromFen("6k1/5ppp/8/4N2P/8/2N5/P7/1B2R1K1 w - - 0 1"), WHITE, G8),
            Squares({E5, B1, E1, H5}));
  // The black side of the same mirrored position.
  EXPECT_EQ(KingAttackers(BoardFromFen("1b2r1k1/p7/2n5/8/4n2p/8/5PPP/6K1 b - - 0 1"), BLACK, G1),
            Squares({E4, B8, E8, H4}));
}

TEST(KingAttackers, TheTwoFormsAgree) {
  const BOARD board =
      BoardFromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1");
  for (int attacker : {WHITE, BLACK}) {
    const int defender = attacker ^ 1;
    const int king = board.sides[defender].king_square;
    SquareSet minor = 0;
    for (int s = 0; s < 64; ++s)
      if (board.squares[s] == (defender == WHITE ? KNIGHT : -KNIGHT) ||
          board.squares[s] == (defender == WHITE ? BISHOP : -BISHOP))
        minor |= board.AttacksFrom(s);
    SquareSet pawn_attacks = 0;
    for (int s = 0; s < 64; ++s)
      if (board.squares[s] == (defender == WHITE ? PAWN : -PAWN))
        pawn_attacks |= board.AttacksFrom(s);
    EXPECT_EQ(KingAttackers(board, attacker, king),
              KingAttackers(board, attacker, king,
                            SideAttackMask(board, attacker, board.sides[attacker].king_square),
                            SideAttackMask(board, defender, king), pawn_attacks, minor,
                            SideAttacks(board, defender)));
  }
}

TEST(PawnEndingKingAreas, KingsHeldBehindAPawnWall) {
  const BOARD board = BoardFromFen("4k3/8/8/pppppppp/PPPPPPPP/8/8/4K3 w - - 0 1");
  SquareSet white_area = 0, black_area = 0;
  board.PawnEndingKingAreas(0, 0, white_area, black_area);
  EXPECT_EQ(white_area, RANK_1_TO_3);
  EXPECT_EQ(black_area, RANK_6_TO_8);
  // The black king must stay inside the square of the white h4 pawn (files d..h).
  board.PawnEndingKingAreas(SquareBit(H4), 0, white_area, black_area);
  EXPECT_EQ(white_area, RANK_1_TO_3);
  EXPECT_EQ(black_area, 0xf8f8f80000000000ull);
}

TEST(PawnEndingKingAreas, TheSideToMoveWinsTheRace) {
  // Kings on a1 and c1, white to move. b1 and b2 are forbidden to both kings
  // from the start. Pass 1: white a1, a2; black c1, d1, c2, d2. Pass 2:
  // white a3 and b3 (first to reach it), black up to e3. Pass 3: white a4,
  // b4, c4 (black reaches c4 only after white).
  const BOARD board = BoardFromFen("8/8/8/8/8/8/8/K1k5 w - - 0 1");
  SquareSet white_area = 0, black_area = 0;
  board.PawnEndingKingAreas(0, 0, white_area, black_area);
  const SquareSet white_early = Squares({A1, A2, A3, A4, B3, B4, C4});
  const SquareSet black_early = Squares({C1, D1, E1, F1, C2, D2, E2, F2, C3, D3, E3, F3, D4});
  EXPECT_EQ(white_area & white_early, white_early);
  EXPECT_EQ(black_area & black_early, black_early);
  EXPECT_EQ((white_area | black_area) & Squares({B1, B2}), 0u);
  EXPECT_EQ(white_area & black_area, 0u);
}

// Single rules of the walk, each seen in one square of the areas.
TEST(PawnEndingKingAreas, ForbiddenSquaresAndProtectedPawns) {
  SquareSet white = 0, black = 0;
  // Kings two ranks apart: neither may enter the squares next to the other king.
  BoardFromFen("8/8/8/8/8/4k3/8/4K3 w - - 0 1").PawnEndingKingAreas(0, 0, white, black);
  EXPECT_EQ((white | black) & Squares({D2, E2, F2}), 0u);
  EXPECT_NE(white & SquareBit(D1), 0u);
  EXPECT_NE(black & SquareBit(D4), 0u);
  // A white pawn: white never enters its square, black may take it but never
  // enters the squares it attacks.
  BoardFromFen("8/8/8/8/3P4/5k2/8/K7 b - - 0 1").PawnEndingKingAreas(0, 0, white, black);
  EXPECT_EQ(white & SquareBit(D4), 0u);
  EXPECT_NE(black & SquareBit(D4), 0u);
  EXPECT_EQ(black & Squares({C5, E5}), 0u);
  // White's king may take the c5 pawn unless the black king reaches it in
  // time to protect it (e6), which bars it at once.
  BoardFromFen("8/8/7k/2p5/8/2K5/8/8 w - - 0 1").PawnEndingKingAreas(0, 0, white, black);
  EXPECT_NE(white & SquareBit(C5), 0u);
  BoardFromFen("8/8/4k3/2p5/8/2K5/8/8 w - - 0 1").PawnEndingKingAreas(0, 0, white, black);
  EXPECT_EQ(white & SquareBit(C5), 0u);
}

TEST(PawnEndingKingAreas, TheSquareOfABlackPawnHoldsTheWhiteKing) {
  // The colour mirror of the wall with the h4 pawn: white must stay inside
  // the square of the black h5 pawn with black to move (files d..h).
  const BOARD board = BoardFromFen("4k3/8/8/pppppppp/PPPPPPPP/8/8/4K3 b - - 0 1");
  SquareSet white_area = 0, black_area = 0;
  board.PawnEndingKingAreas(0, SquareBit(H5), white_area, black_area);
  EXPECT_EQ(white_area, 0x0000000000f8f8f8ull);
  EXPECT_EQ(black_area, RANK_6_TO_8);
}

TEST(KingStepDistance, Table) {
  struct Case {
    int square;
    SquareSet set;
    int expected;
  } cases[] = {{E4, SquareBit(E4), 2}, {E4, SquareBit(E5), 1}, {A1, SquareBit(H8), 7},
               {A1, SquareBit(C3), 2}, {A1, SquareBit(D1), 3}, {A1, Squares({H1, C2}), 2}};
  for (const Case& c : cases) EXPECT_EQ(KingStepDistance(c.square, c.set), c.expected) << c.square;
}

TEST(PrintBitboard, EmptyAndCornerSets) {
  const std::string empty = PrintBitboard(0);
  EXPECT_EQ(empty.find("###"), std::string::npos);
  EXPECT_EQ(empty.substr(empty.size() - 15), "\nbit counter: 0");
  const std::string corners = PrintBitboard(Squares({A1, H8}));
  const std::string separator = "    +---+---+---+---+---+---+---+---+\n";
  EXPECT_EQ(corners, separator + "  8 |   |   |   |   |   |   |   |###|\n" + separator +
                         "  7 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  6 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  5 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  4 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  3 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  2 |   |   |   |   |   |   |   |   |\n" + separator +
                         "  1 |###|   |   |   |   |   |   |   |\n" + separator +
                         "      a   b   c   d   e   f   g   h\nbit counter: 2");
}

TEST(PassedPawns, MostAdvancedPawnOfEachFile) {
  const BOARD board = BoardFromFen("4k3/7p/1p6/2P2P2/P7/3p1P2/P6P/4K3 w - - 0 1");
  // f5 is passed; f3 behind it is not looked at; a4, c5 and h2 are stopped.
  EXPECT_EQ(board.WhitePassedPawns(), SquareBit(F5));
  EXPECT_EQ(board.BlackPassedPawns(), SquareBit(D3));
}

}  // namespace

namespace {

SquareSet Flip(SquareSet set) {
  return __builtin_bswap64(set);
}

// Each attack set of a position is the mirror of the other colour's set in
// the colour-mirrored position.
TEST(EvaluationAttackSets, ColourMirror) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "2kr3r/pp3ppp/2n1b3/q1bpP3/3N4/2P1B3/PP1QBPPP/R4RK1 w - - 0 1",
      "8/5k2/3p4/1p1Pp3/pP2Pp2/P4P2/4K3/8 w - - 0 1",
      "8/8/2k5/5p2/1P6/4K3/8/8 b - - 0 1",
  };
  for (const char* fen : fens) {
    const BOARD board = BoardFromFen(fen);
    BOARD mirrored;
    board.FlipColours(mirrored);
    for (int colour : {WHITE, BLACK}) {
      const int other = colour ^ 1;
      EXPECT_EQ(Flip(SideAttacks(board, colour)), SideAttacks(mirrored, other)) << fen;
      const int king = board.sides[other].king_square;
      EXPECT_EQ(Flip(KingAttackers(board, colour, king)), KingAttackers(mirrored, other, king ^ 56))
          << fen;
      for (int s = 0; s < 64; s += 7)
        EXPECT_EQ(Flip(SideAttackMask(board, colour, s)), SideAttackMask(mirrored, other, s ^ 56))
            << fen << " " << s;
    }
    EXPECT_EQ(Flip(board.WhitePassedPawns()), mirrored.BlackPassedPawns()) << fen;
    EXPECT_EQ(Flip(board.BlackPassedPawns()), mirrored.WhitePassedPawns()) << fen;
    SquareSet white_area = 0, black_area = 0, mirrored_white = 0, mirrored_black = 0;
    board.PawnEndingKingAreas(board.sides[WHITE].pawns, board.sides[BLACK].pawns, white_area,
                              black_area);
    mirrored.PawnEndingKingAreas(mirrored.sides[WHITE].pawns, mirrored.sides[BLACK].pawns,
                                 mirrored_white, mirrored_black);
    EXPECT_EQ(Flip(white_area), mirrored_black) << fen;
    EXPECT_EQ(Flip(black_area), mirrored_white) << fen;
  }
}

}  // namespace

namespace {

// --- A square-by-square statement of KingAttackers, to compare with. ---

bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// The squares a slider on sq reaches in the steps (df, dr), each ray ending
// on the first occupied square.
SquareSet Reach(const BOARD& board, int sq, std::initializer_list<std::pair<int, int>> steps) {
  SquareSet set = 0;
  for (const auto& step : steps) {
    int f = (sq & 7) + step.first, r = (sq >> 3) + step.second;
    for (; OnBoard(f, r); f += step.first, r += step.second) {
      set |= SquareBit(8 * r + f);
      if (board.squares[8 * r + f] != 0) break;
    }
  }
  return set;
}
SquareSet Straight(const BOARD& board, int sq) {
  return Reach(board, sq, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
}
SquareSet Diagonal(const BOARD& board, int sq) {
  return Reach(board, sq, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
}
SquareSet Neighbours(int sq) {
  SquareSet set = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && OnBoard((sq & 7) + df, (sq >> 3) + dr)) set |= SquareBit(sq + 8 * dr + df);
  return set;
}
int Sign(int x) {
  return (x > 0) - (x < 0);
}

// From c on, away from n, to the edge: sliders join the reach and are
// passed, empty squares are passed, anything else ends the walk.
void WalkOn(const BOARD& board, int n, int c, SquareSet sliders, SquareSet& reach) {
  if (sliders & SquareBit(c)) reach |= SquareBit(c);
  const int df = Sign((c & 7) - (n & 7)), dr = Sign((c >> 3) - (n >> 3));
  for (int f = (c & 7) + df, r = (c >> 3) + dr; OnBoard(f, r); f += df, r += dr) {
    const int t = 8 * r + f;
    if (board.squares[t] == 0) continue;
    if (!(sliders & SquareBit(t))) break;
    reach |= SquareBit(t);
  }
}

SquareSet ReferenceKingAttackers(const BOARD& board, int a, int k, SquareSet a4, SquareSet a5,
                                 SquareSet a6, SquareSet a7, SquareSet a8) {
  const SideSet& s = board.sides[a];
  const SquareSet dqb = s.bishops | s.queens, dqr = s.rooks | s.queens;
  const SquareSet zone = Neighbours(k) | SquareBit(k);
  SquareSet rd = Neighbours(k), rs = Neighbours(k), x = 0;
  for (int n = 0; n < 64; ++n) {
    if (!(Neighbours(k) & SquareBit(n))) continue;
    const SquareSet bishop = Diagonal(board, n), rook = Straight(board, n);
    x |= (rook & dqr) | (bishop & dqb) | (Neighbours(n) & s.pawns);
    rd |= bishop;
    rs |= rook;
    const SquareSet candidates =
        (board.squares[n] != 0 ? s.all : board.occupancy) & ~zone & ~s.pawns;
    for (int c = 0; c < 64; ++c) {
      if (!(candidates & SquareBit(c))) continue;
      if (bishop & SquareBit(c)) WalkOn(board, n, c, dqb, rd);
      if (rook & SquareBit(c)) WalkOn(board, n, c, dqr, rs);
    }
  }
  x |= (dqb & rd) | (dqr & rs);
  // Storm pawns: the attacker's pawns that attack a defender's piece near the
  // king, or would after one step onto an empty square.
  const int forward = a == WHITE ? 1 : -1;  // the attacker's pawns move this way
  SquareSet storm = 0;
  for (int t = 0; t < 64; ++t) {
    if (!(a5 & SquareBit(t))) continue;
    for (int df : {-1, 1}) {
      const int f = (t & 7) + df, r = (t >> 3) - forward;
      if (!OnBoard(f, r)) continue;
      storm |= SquareBit(8 * r + f);
      if (board.squares[8 * r + f] == 0 && OnBoard(f, r - forward))
        storm |= SquareBit(8 * (r - forward) + f);
    }
  }
  x |= s.pawns & storm & ~a4;
  const SquareSet empty = ~board.occupancy;
  for (int q = 0; q < 64; ++q) {
    const SquareSet bit = SquareBit(q);
    if ((s.knights & bit) && board_tables.distance[k][q] <= 3) x |= bit;
  }
  const SquareSet before_queens = x;
  for (int q = 0; q < 64; ++q) {
    const SquareSet bit = SquareBit(q);
    if (!(s.queens & bit) || (before_queens & bit)) continue;
    if ((Straight(board, q) | Diagonal(board, q)) & (a5 | ((rd | rs) & empty & ~a8))) x |= bit;
  }
  for (int q = 0; q < 64; ++q) {
    const SquareSet bit = SquareBit(q);
    if ((s.bishops & bit) && (Diagonal(board, q) & (a5 | (rd & empty & ~a6)))) x |= bit;
    if ((s.rooks & bit) && (Straight(board, q) & (a5 | (rs & empty & ~a6 & ~a7)))) x |= bit;
  }
  return x;
}

// Positions of random legal games from a few openings and middle games.
std::vector<BOARD> RandomGamePositions(unsigned seed, int games, int plies) {
  const char* const starts[] = {
      board_test::START_FEN,
      board_test::KIWIPETE_FEN,
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1",
      "2kr3r/pp3ppp/2n1b3/q1bpP3/3N4/2P1B3/PP1QBPPP/R4RK1 w - - 0 1",
      "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1Q3/PPP2PPP/2KR3R w - - 0 1",
  };
  std::mt19937 random(seed);
  std::vector<BOARD> positions;
  for (int game = 0; game < games; ++game) {
    BOARD board = BoardFromFen(starts[game % 5]);
    for (int ply = 0; ply < plies; ++ply) {
      const std::vector<Move> moves = GenerateLegalMoveList(board);
      if (moves.empty() || board.ply >= BOARD::PLY_RECORDS - 2) break;
      board.MakeMove(moves[random() % moves.size()]);
      positions.push_back(board);
    }
  }
  return positions;
}

// Every step of the algorithm matters in some of these positions; any
// single change to one of them makes the sets differ somewhere.
TEST(KingAttackers, AgreesWithTheSquareBySquareStatement) {
  int non_empty = 0;
  for (const BOARD& board : RandomGamePositions(2024, 40, 60)) {
    for (int attacker : {WHITE, BLACK}) {
      const int defender = attacker ^ 1;
      const int k = board.sides[defender].king_square;
      const SquareSet a4 = SideAttackMask(board, attacker, board.sides[attacker].king_square);
      const SquareSet a5 = SideAttackMask(board, defender, k);
      SquareSet a6 = 0, a7 = 0;
      for (int s = 0; s < 64; ++s) {
        const int code = board.squares[s] * (defender == WHITE ? 1 : -1);
        if (code == PAWN) a6 |= board.AttacksFrom(s);
        if (code == KNIGHT || code == BISHOP) a7 |= board.AttacksFrom(s);
      }
      const SquareSet a8 = SideAttacks(board, defender);
      const SquareSet expected = ReferenceKingAttackers(board, attacker, k, a4, a5, a6, a7, a8);
      ASSERT_EQ(KingAttackers(board, attacker, k, a4, a5, a6, a7, a8), expected)
          << board.GetFEN() << " attacker " << attacker;
      ASSERT_EQ(KingAttackers(board, attacker, k), expected) << board.GetFEN();
      // The storm and the last three steps with the inputs of another square.
      const int other = (k + 9) & 63;
      ASSERT_EQ(KingAttackers(board, attacker, other, a5, a4, a7, a6, 0),
                ReferenceKingAttackers(board, attacker, other, a5, a4, a7, a6, 0))
          << board.GetFEN() << " square " << other;
      non_empty += expected != 0;
    }
  }
  EXPECT_GT(non_empty, 1000);
}

// Hand-computed sets: each case turns on one step.
TEST(KingAttackers, StepByStep) {
  const struct {
    const char* fen;
    int attacker;
    int king;
    SquareSet expected;
  } cases[] = {
      // Knights count within three king steps (d5), not four (c4).
      {"6k1/5ppp/8/3N4/2N5/8/8/6K1 w - - 0 1", WHITE, G8, Squares({D5})},
      // A pawn that can step next to a pawn of the king's cover (h5 via h6);
      // not one rank further back (h4), not when the step is blocked (h6
      // knight), and not next to its own king (g3).
      {"6k1/5ppp/8/7P/8/8/8/6K1 w - - 0 1", WHITE, G8, Squares({H5})},
      {"6k1/5ppp/8/8/7P/8/8/6K1 w - - 0 1", WHITE, G8, 0},
      {"6k1/5ppp/7n/7P/8/8/8/6K1 w - - 0 1", WHITE, G8, 0},
      {"6k1/5ppp/8/7P/8/6K1/8/8 w - - 0 1", WHITE, G8, 0},
      // The rook behind its own knight on the eighth rank reaches d8 through
      // it; the knight itself is three steps away.
      {"RN2k3/P2ppp2/8/8/8/8/8/4K3 w - - 0 1", WHITE, E8, Squares({A8, B8})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KingAttackers(BoardFromFen(c.fen), c.attacker, c.king), c.expected) << c.fen;
}

// The queen kind counts queens within two files of the (clamped) centre and
// two ranks of the square; the other kinds each by their own region.
TEST(SideAttackMask, EachKindByItsOwnRegion) {
  // Around a1 (centre file b): queen d3 in, c4 out (three ranks); bishop b4
  // in, e1 out; knight a4 in, d4 out; rook c3 in, b5 out; pawns c2 and b3
  // in (pawn region on the a-file), d2 out.
  const BOARD board = BoardFromFen("7K/8/8/1R6/NBQN4/1PRQ4/2PP4/4B2k w - - 0 1");
  EXPECT_EQ(SideAttackMask(board, WHITE, A1), Squares({D3, B4, A4, C3, C2, B3}));
  EXPECT_EQ(SideAttackMask(board, BLACK, A1), 0u);
}

}  // namespace
