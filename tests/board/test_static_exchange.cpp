#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "board/move_generator.h"
#include "board/static_exchange.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;
using ZoraxBasic::SquareBit;

namespace {

struct ExchangeCase {
  const char* fen;
  const char* move;
  int expected;
};

TEST(StaticExchangeEvaluation, HandComputedExchanges) {
  const ExchangeCase cases[] = {
      // Pawn takes a rook defended by a pawn: 500 - 100.
      {"4k3/8/2p5/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 400},
      // Queen takes a pawn defended by a pawn: 100 - 1020.
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -920},
      // Rook takes a rook defended by a rook; the rook behind the mover
      // recaptures through the vacated square.
      {"3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 500},
      // The same without the second rook loses the exchange back.
      {"3rk3/8/8/3r4/8/8/3R4/4K3 w - - 0 1", "d2d5", 0},
      // Rook takes a pawn, rook recaptures, the queen behind the mover
      // takes back: a pawn up.
      {"3rk3/8/8/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", 100},
      // Two x-rays on the defending side: rook takes a pawn defended by a
      // rook with a queen behind it; the white queen behind the mover.
      {"3qk3/3r4/8/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", -400},
      // The king would recapture but a bishop still guards the square.
      {"4k3/3p4/8/1B6/8/8/8/3RK3 w - - 0 1", "d1d7", 100},
      // Only the king defends and nothing else attacks: the king takes.
      {"4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1", "d1d7", -400},
      // Quiet move onto a square attacked by a pawn and not defended.
      {"4k3/8/8/3p4/8/8/3N4/4K3 w - - 0 1", "d2e4", -305},
      // Quiet move onto a safe square.
      {"4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2e4", 0},
      // Black to move: the result is from black's view.
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4", 100},
      {"4k3/8/8/3q4/4P3/5P2/8/4K3 b - - 0 1", "d5e4", -920},
      // En passant takes a pawn; the capturer is then taken by a pawn.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
      {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      // A promotion counts as the new piece standing on the square.
      {"r7/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", -1020},
      {"r7/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", -305},
      // Least valuable attacker first: white recaptures with the knight
      // before the queen, so the rook's recapture wins only a knight.
      {"3rk3/2n5/8/3p4/4P3/2N5/8/3QK3 w - - 0 1", "e4d5", 100},
  };
  for (const ExchangeCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const Move move = FindMove(board, c.move);
    ASSERT_NE(move, INVALID) << c.fen << " " << c.move;
    SquareSet attackers = 0;
    EXPECT_EQ(StaticExchangeEvaluation(move, board, attackers), c.expected)
        << c.fen << " " << c.move;
  }
}

TEST(StaticExchangeEvaluation, AttackerSetHoldsXRaysButNotTheMover) {
  const BOARD board = BoardFromFen("3qk3/3r4/8/3p4/8/8/3R4/3QK3 w - - 0 1");
  SquareSet attackers = 0;
  StaticExchangeEvaluation(FindMove(board, "d2d5"), board, attackers);
  EXPECT_EQ(attackers, SquareBit(D7) | SquareBit(D8) | SquareBit(D1));
}

TEST(CaptureThreatAfterMove, ThreatsOfTheMovedPiece) {
  const ExchangeCase cases[] = {
      // Knight attacks an undefended rook.
      {"r3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", 500},
      // Knight attacks a bishop defended by a pawn: 315 - 305 = 10 is no threat.
      {"4k3/8/2p5/3b4/8/8/2N5/4K3 w - - 0 1", "c2e3", 0},
      // The same bishop undefended.
      {"4k3/8/8/3b4/8/8/2N5/4K3 w - - 0 1", "c2e3", 315},
      // A check on the king alone threatens nothing.
      {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", 0},
      // A rook that moved along the a-file attacked the a8 rook before;
      // the knight on its new rank counts.
      {"r3k3/8/8/8/7n/8/8/R3K3 w - - 0 1", "a1a4", 305},
      {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a4", 0},
      // A rook capture keeps its whole line: after taking on a4 it attacks a8.
      {"r3k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a1a4", 500},
      // A pawn push threatens both diagonal neighbours; the best counts.
      {"4k3/8/8/2n1b3/8/3P4/8/4K3 w - - 0 1", "d3d4", 315},
  };
  for (const ExchangeCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const Move move = FindMove(board, c.move);
    ASSERT_NE(move, INVALID) << c.fen << " " << c.move;
    EXPECT_EQ(CaptureThreatAfterMove(move, board), c.expected) << c.fen << " " << c.move;
  }
}

TEST(MoveOrderingScore, CombinesExchangePromotionAndCheckThreat) {
  const ExchangeCase cases[] = {
      // A quiet queen promotion on a safe square without check: the bonus alone.
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", 920},
      // Promotions on an attacked square: exchange plus bonus.
      {"r7/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", -100},
      {"r7/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", -100},
      // A safe knight check forking king and rook scores the rook.
      {"r3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", 500},
      // The same check on a square a bishop guards: the exchange alone.
      {"rb2k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", -305},
      // A safe queen check that also attacks an undefended knight; the
      // knight defended by a pawn is no threat.
      {"4k3/8/8/8/7n/8/8/3QK3 w - - 0 1", "d1a4", 305},
      {"4k3/8/8/6p1/7n/8/8/3QK3 w - - 0 1", "d1a4", 0},
      // A quiet move: the exchange alone, threats ignored.
      {"r3k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", 0},
      // Discovered check away from the king: the bishop's threat on the
      // knight is added to the exchange result.
      {"4k3/8/8/5n2/8/8/4B3/4RK2 w - - 0 1", "e2d3", 305},
      // The same bishop en prise: the threat alone, not the lost bishop.
      {"4k3/8/8/5n2/1n6/8/4B3/4RK2 w - - 0 1", "e2d3", 305},
  };
  for (const ExchangeCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const Move move = FindMove(board, c.move);
    ASSERT_NE(move, INVALID) << c.fen << " " << c.move;
    EXPECT_EQ(MoveOrderingScore(board, move), c.expected) << c.fen << " " << c.move;
  }
}

// The cache answers from its entry whenever the key and the move match, so a
// second position given the first one's key reveals whether the score was
// stored; a key that maps to the same entry replaces it.
TEST(SeeCache, StoresScoresAndReplacesTheEntryOfItsIndex) {
  // Qd1xd5 wins the rook (500); with the pawn on e6 defending it, the queen
  // is lost for it (500 - 1020).
  const BOARD open = BoardFromFen("4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1");
  BOARD defended = BoardFromFen("4k3/8/4p3/3r4/8/8/8/3QK3 w - - 0 1");
  const Move capture = FindMove(open, "d1d5");
  ASSERT_EQ(capture, FindMove(defended, "d1d5"));
  ASSERT_EQ(MoveOrderingScore(open, capture), 500);
  ASSERT_EQ(MoveOrderingScore(defended, capture), -520);
  defended.key_history[defended.ply] = open.Key();

  SeeCache cache;
  cache.Clear();
  EXPECT_EQ(cache.Lookup(open, capture), 500);
  EXPECT_EQ(cache.Lookup(defended, capture), 500);  // the stored score
  // Another move in the same position has its own key.
  const Move retreat = FindMove(open, "d1d2");
  EXPECT_EQ(cache.Lookup(open, retreat), MoveOrderingScore(open, retreat));

  // A key 4096 * 3 higher for the same move maps to the same entry:
  // computing its score replaces the entry, and the first key misses.
  BOARD other = defended;
  other.key_history[other.ply] = open.Key() + 3 * SeeCache::SIZE;
  EXPECT_EQ(cache.Lookup(other, capture), -520);
  EXPECT_EQ(cache.Lookup(defended, capture), -520);
  EXPECT_EQ(cache.Lookup(open, capture), -520);  // stored again from `defended`

  // A cleared cache holds nothing.
  cache.Clear();
  EXPECT_EQ(cache.Lookup(open, capture), 500);
}

TEST(SeeCache, LookupAgreesWithTheScoreOnHitsAndReplacements) {
  SeeCache cache;
  cache.Clear();
  const char* fens[] = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"};
  for (int round = 0; round < 2; ++round) {
    for (const char* fen : fens) {
      const BOARD board = BoardFromFen(fen);
      for (Move m : GenerateLegalMoveList(board))
        EXPECT_EQ(cache.Lookup(board, m), MoveOrderingScore(board, m)) << fen << " " << m;
    }
  }
}

TEST(SortMovesByScore, SortsLargestWordFirst) {
  std::mt19937 random(7);
  for (int n : {0, 1, 2, 3, 4, 5, 17, 60}) {
    std::vector<Move> moves(n);
    for (Move& m : moves) m = Move(random()) & 0xff8fffffu;
    if (n > 3) moves[2] = moves[1];  // equal words
    std::vector<Move> expected = moves;
    std::sort(expected.begin(), expected.end(), std::greater<Move>());
    SortMovesByScore(moves.data(), moves.data() + n);
    EXPECT_EQ(moves, expected) << n;
  }
  // Equal scores: the lower bits decide (discovered check before direct check).
  Move moves[2] = {(5u << 23) | MOVE_DIRECT_CHECK | 12, (5u << 23) | MOVE_DISCOVERED_CHECK | 12};
  SortMovesByScore(moves, moves + 2);
  EXPECT_TRUE(moves[0] & MOVE_DISCOVERED_CHECK);
}

}  // namespace

namespace {

const char* const MIRROR_POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
};

Move MirrorMove(Move m) {
  return (m & ~Move{0xfff}) | Move(MoveFrom(m) ^ 56) | Move(MoveTo(m) ^ 56) << 6;
}

// The colour-mirrored position scores every mirrored move the same.
TEST(StaticExchangeEvaluation, ColourMirrorGivesEqualScores) {
  for (const char* fen : MIRROR_POSITIONS) {
    const BOARD board = BoardFromFen(fen);
    BOARD mirrored;
    board.FlipColours(mirrored);
    for (Move m : GenerateLegalMoveList(board)) {
      const Move mm = MirrorMove(m);
      ASSERT_TRUE(mirrored.IsLegalMove(mm)) << fen << " " << m;
      SquareSet attackers = 0, mirrored_attackers = 0;
      EXPECT_EQ(StaticExchangeEvaluation(m, board, attackers),
                StaticExchangeEvaluation(mm, mirrored, mirrored_attackers))
          << fen << " " << m;
      EXPECT_EQ(__builtin_bswap64(attackers), mirrored_attackers) << fen << " " << m;
      EXPECT_EQ(MoveOrderingScore(board, m), MoveOrderingScore(mirrored, mm)) << fen << " " << m;
    }
  }
}

}  // namespace
