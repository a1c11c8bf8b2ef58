// Properties that every legal move of the standard test trees must have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/move_generator.h"
#include "tests/board/test_positions.h"
#include "tests/board/tree_walk.h"

namespace {

using board_test::BoardFromFen;
using board_test::DifferenceFromScratch;
using board_test::PositionDifference;
using board_test::WalkTree;

struct TreeCase {
  const char* fen;
  int depth;
};

const TreeCase trees[] = {
    {board_test::START_FEN, 3},
    {board_test::KIWIPETE_FEN, 2},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
    // en passant with rank pins and discovered checks
    {"8/8/8/K1pP3r/8/8/8/7k w - c6 0 1", 3},
    {"8/8/3k4/8/1R1pP2K/8/8/8 b - e3 0 1", 3},
};

// The square of the piece that gives a direct check after the move.
int CheckingSquare(Move m) {
  const int to = MoveTo(m);
  if (MovingPiece(m) == KING && (MoveFrom(m) == E1 || MoveFrom(m) == E8)) {
    if (to == MoveFrom(m) + 2) return to - 1;  // the castling rook
    if (to == MoveFrom(m) - 2) return to + 1;
  }
  return to;
}

TEST(MoveProperties, CheckBitsKeysAndUnmakeHoldForEveryMove) {
  for (const TreeCase& tree : trees) {
    BOARD board = BoardFromFen(tree.fen);
    long failures = 0;
    WalkTree(board, tree.depth, [&](BOARD& b, Move m) {
      if (failures > 5) return;
      const BOARD before(b);
      const std::uint64_t predicted = b.KeyAfterMove(m);
      b.MakeMove(m);
      // Check bits equal a from-scratch look at the checkers.
      const SquareSet checkers = b.GetCheckers();
      const SquareSet direct = ZoraxBasic::SquareBit(CheckingSquare(m));
      const bool want_direct = (checkers & direct) != 0;
      const bool want_discovered = (checkers & ~direct) != 0;
      // Keys: predicted, incremental and from scratch agree; and the rest.
      const std::string scratch = DifferenceFromScratch(b);
      const bool key_ok = predicted == b.Key();
      b.UnmakeMove(m);
      const std::string restored = PositionDifference(before, b);
      if (GivesDirectCheck(m) != want_direct || GivesDiscoveredCheck(m) != want_discovered ||
          !scratch.empty() || !key_ok || !restored.empty()) {
        ++failures;
        ADD_FAILURE() << tree.fen << " move " << std::hex << m << std::dec
                      << " direct=" << want_direct << " discovered=" << want_discovered
                      << " scratch=" << scratch << " key_ok=" << key_ok << " restored=" << restored;
      }
      // Each generated move passes both legality tests, and no other check bits do.
      if (!b.IsLegalStoredMove(m) || !b.IsLegalMove(m)) {
        ++failures;
        ADD_FAILURE() << tree.fen << " legal move refused " << std::hex << m;
      }
      for (Move bits = 0; bits <= MOVE_CHECK_BITS; bits += MOVE_DIRECT_CHECK) {
        const Move variant = (m & ~MOVE_CHECK_BITS) | bits;
        if (variant != m && b.IsLegalStoredMove(variant)) {
          ++failures;
          ADD_FAILURE() << tree.fen << " wrong check bits accepted " << std::hex << variant;
        }
      }
    });
  }
}

// Moves of a position are either legal with the same word or refused, for
// every word made of its pieces, target squares, promotions and check bits.
TEST(MoveProperties, StoredMoveTestAcceptsExactlyTheGeneratedMoves) {
  for (const TreeCase& tree : trees) {
    BOARD board = BoardFromFen(tree.fen);
    board_test::WalkNodes(board, 1, [&](BOARD& b) {
      Move moves[MAX_MOVES + 1];
      const Move* end = GenerateLegalMoves(moves, b, GEN_EVERYTHING);
      int accepted = 0, mismatches = 0;
      for (SquareSet own = b.Own().all; own;) {
        const int from = ZoraxBasic::PopLowestSquare(own);
        const int piece = b.squares[from] < 0 ? -b.squares[from] : b.squares[from];
        for (int to = 0; to < 64; ++to) {
          for (int captured = 0; captured <= QUEEN; ++captured) {
            for (int promotion : {0, 2, 3, 4, 5}) {
              if (promotion && piece != PAWN) continue;
              for (Move bits = 0; bits <= MOVE_CHECK_BITS; bits += MOVE_DIRECT_CHECK) {
                const Move m = ComposeMove(from, to, piece, captured, promotion) | bits;
                const bool generated = std::find(moves, const_cast<Move*>(end), m) != end;
                const bool stored = b.IsLegalStoredMove(m);
                accepted += stored;
                if (generated != stored && ++mismatches <= 3)
                  ADD_FAILURE() << tree.fen << " ply " << int(b.ply) << " move " << std::hex << m
                                << " generated=" << generated << " stored=" << stored;
              }
            }
          }
        }
      }
      EXPECT_EQ(accepted, end - moves) << tree.fen;
    });
  }
}

}  // namespace
