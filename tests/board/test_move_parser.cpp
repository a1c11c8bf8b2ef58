/*
 * Tests ParseMoveText, which turns a text into a legal move of a given board, or into INVALID
 * together with a reason code. A case table covers the accepted spellings, defaults, length limits
 * and failure reasons. A round-trip test feeds every notation of every legal move, in several
 * positions and two plies below them, back to the parser. A last test feeds long strings and a
 * string with an embedded NUL. Expected moves are always looked up with FindMove from coordinate
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/move_generator.h"
#include "board/move_notation.h"
#include "board/move_parser.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;

namespace {

// The value a reason keeps on success; each case presets it and expects it unchanged when a move
// is found.
constexpr int NO_REASON = -1;

struct ParseCase {
  const char* fen;
  const char* text;
  const char* expected;  // coordinates of the move, or nullptr for a failure
  int reason;            // the failure's reason
};

const char* const PROMOTION = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
const char* const PAWN_AND_KNIGHT = "4k3/8/8/8/8/6N1/4P3/4K1N1 w - - 0 1";
const char* const TWO_KNIGHTS = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const char* const BISHOP_AND_KNIGHT = "4k3/8/8/8/8/8/8/BN2K3 w - - 0 1";
// Black is stalemated, so every text in this position must fail.
const char* const STALEMATE = "7k/5Q2/8/8/8/8/8/K7 b - - 0 1";

// The failing cases group by reason. Reason 0 arises where several legal moves fit: "Nd2" with
// knights on b1 and f3, "f3" with knights on g1 and h4. Reason 1 arises where none fits: "exd5"
// with d5 empty, "Ng5+" which gives no check. Reason 2 arises for castling without the right, and
// reason 3 for malformed text. "f3" succeeds in PAWN_AND_KNIGHT because no pawn reaches f3 and
// only the g1 knight does.
TEST(ParseMoveText, AcceptedFormsAndReasons) {
  const ParseCase cases[] = {
      // Promotions: the queen by default, other pieces by letter in any form.
      {PROMOTION, "e7e8", "e7e8q", NO_REASON},
      {PROMOTION, "e8", "e7e8q", NO_REASON},
      {PROMOTION, "e7e8n", "e7e8n", NO_REASON},
      {PROMOTION, "e7e8N", "e7e8n", NO_REASON},
      {PROMOTION, "e7e8=n", "e7e8n", NO_REASON},
      {PROMOTION, "e8=N", "e7e8n", NO_REASON},
      {PROMOTION, "e8=Q+", "e7e8q", NO_REASON},
      {PROMOTION, "Pe7-e8=R", "e7e8r", NO_REASON},
      {PROMOTION, "Pe8", nullptr, 0},
      // Without a piece letter the pawn move is preferred.
      {PAWN_AND_KNIGHT, "e4", "e2e4", NO_REASON},
      {PAWN_AND_KNIGHT, "f3", "g1f3", NO_REASON},
      {"4k3/8/8/8/7N/8/4P3/4K1N1 w - - 0 1", "f3", nullptr, 0},
      // Two knights reach d2.
      {TWO_KNIGHTS, "Nd2", nullptr, 0},
      {TWO_KNIGHTS, "Nbd2", "b1d2", NO_REASON},
      {TWO_KNIGHTS, "Nfd2", "f3d2", NO_REASON},
      {TWO_KNIGHTS, "nbd2", "b1d2", NO_REASON},
      {TWO_KNIGHTS, "Nf3d2", "f3d2", NO_REASON},
      {TWO_KNIGHTS, "Nf3-d2", "f3d2", NO_REASON},
      {TWO_KNIGHTS, "Ng5", "f3g5", NO_REASON},
      {TWO_KNIGHTS, "ng5", "f3g5", NO_REASON},
      // Capture and check marks must be true; missing ones restrict nothing.
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "exd5", nullptr, 1},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5", NO_REASON},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e:d5", "e4d5", NO_REASON},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "e4d5", NO_REASON},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "Pe4xd5", "e4d5", NO_REASON},
      {TWO_KNIGHTS, "Ng5+", nullptr, 1},
      {"4k3/8/8/5N2/8/8/8/4K3 w - - 0 1", "Nd6+", "f5d6", NO_REASON},
      {"4k3/8/8/5N2/8/8/8/4K3 w - - 0 1", "Nxd6", nullptr, 1},
      // "#" asks for a check, not a mate.
      {"6k1/8/8/8/8/8/8/R5K1 w - - 0 1", "Ra8#", "a1a8", NO_REASON},
      // Castling texts.
      {CASTLING, "O-O", "e1g1", NO_REASON},
      {CASTLING, "o-o", "e1g1", NO_REASON},
      {CASTLING, "0-0", "e1g1", NO_REASON},
      {CASTLING, "O-O+", "e1g1", NO_REASON},
      {CASTLING, "O-O-O#", "e1c1", NO_REASON},
      {CASTLING, "0-0-0", "e1c1", NO_REASON},
      {CASTLING, "O-O!", nullptr, 3},
      {CASTLING, "OO", nullptr, 3},
      {CASTLING, "O-0", nullptr, 3},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "O-O", nullptr, 2},
      {CASTLING, "e1g1", "e1g1", NO_REASON},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "e8c8", NO_REASON},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", NO_REASON},
      {CASTLING, "Kg1", "e1g1", NO_REASON},
      // Annotations: coordinate texts ignore what follows, SAN takes none.
      {TWO_KNIGHTS, "f3g5!!", "f3g5", NO_REASON},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4!!", "e2e4", NO_REASON},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3!", nullptr, 3},
      // B1c3 is a bishop move from rank 1; b1c3 and B1C3 are coordinates.
      {BISHOP_AND_KNIGHT, "B1c3", "a1c3", NO_REASON},
      {BISHOP_AND_KNIGHT, "b1c3", "b1c3", NO_REASON},
      {BISHOP_AND_KNIGHT, "B1C3", "b1c3", NO_REASON},
      {BISHOP_AND_KNIGHT, "Bc3", "a1c3", NO_REASON},
      // Only the first 16 characters count.
      {CASTLING, "O-O             and more", "e1g1", NO_REASON},
      {"6k1/8/8/8/8/8/8/R5K1 w - - 0 1", "Ra8+!!!!!!!!!!!!!", "a1a8", NO_REASON},
      {"6k1/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a7            +", "a1a7", NO_REASON},
      // Empty and bare texts.
      {"7k/5Q2/8/8/8/p7/8/K7 b - - 0 1", "", "a3a2", NO_REASON},
      {"4k3/8/8/8/8/P7/8/K7 w - - 0 1", "", "a3a4", NO_REASON},
      {"4k3/8/8/8/8/8/P7/K7 w - - 0 1", "", nullptr, 0},
      {"6k1/8/8/8/8/8/8/R5K1 w - - 0 1", "+", "a1a8", NO_REASON},
      // A position without legal moves.
      {STALEMATE, "Kg8", nullptr, 1},
      {STALEMATE, "h8g8", nullptr, 1},
      {STALEMATE, "O-O", nullptr, 2},
      {STALEMATE, "Kg8?", nullptr, 3},
      // Malformed and off-board texts.
      {CASTLING, "i9", nullptr, 3},
      {CASTLING, "Xe4", nullptr, 3},
      {CASTLING, "e2e9", nullptr, 3},
      {CASTLING, "Ke1-", nullptr, 3},
      {CASTLING, "=", nullptr, 0},
      {"7k/5Q2/8/8/8/p7/8/K7 b - - 0 1", "=", "a3a2", NO_REASON},
  };
  // The 16-character limit worked through: in "a1a7" plus twelve spaces plus "+", the "+" is the
  // 17th character and is dropped, so the non-checking a1a7 still parses. An empty text succeeds
  // only when exactly one legal move exists, such as the lone a3a2 for Black.
  for (const ParseCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    std::int32_t reason = NO_REASON;
    const Move move = ParseMoveText(c.text, board, reason);
    // A null expected value marks a case that must fail with its listed reason.
    if (c.expected) {
      const Move expected = FindMove(board, c.expected);
      // Catches a typo in the table's expected coordinates before it can pass as a parser failure.
      ASSERT_NE(expected, INVALID) << c.fen << " " << c.expected;
      EXPECT_EQ(move, expected) << c.fen << " \"" << c.text << "\"";
      EXPECT_EQ(reason, NO_REASON) << c.fen << " \"" << c.text << "\"";
    } else {
      EXPECT_EQ(move, INVALID) << c.fen << " \"" << c.text << "\"";
      EXPECT_EQ(reason, c.reason) << c.fen << " \"" << c.text << "\"";
    }
  }
}

// Every legal move of the perft test positions and of the positions one and
// two moves after them, written in each notation, parses back to the same move.
TEST(ParseMoveText, RoundTripOfEveryNotation) {
  const char* const positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
  };
  // Counts every (position, move, style) triple that was checked.
  int checked = 0;
  auto round_trip = [&checked](const BOARD& board) {
    for (Move move : GenerateLegalMoveList(board)) {
      for (NotationStyle style : {NOTATION_SAN, NOTATION_LONG_ALGEBRAIC, NOTATION_COORDINATE}) {
        const std::string text = MoveToText(board, move, style);
        std::int32_t reason = NO_REASON;
        // A failing ASSERT_EQ returns only from this lambda call, so the loops go on to the next
        // position.
        ASSERT_EQ(ParseMoveText(text, board, reason), move)
            << "\"" << text << "\" style " << style << " reason " << reason;
        ++checked;
      }
    }
  };
  for (const char* fen : positions) {
    const BOARD root = BoardFromFen(fen);
    round_trip(root);
    for (Move move : GenerateLegalMoveList(root)) {
      // Each child starts from a copy of root, so root stays the base for the next move.
      BOARD child = root;
      child.MakeMove(move);
      round_trip(child);
      for (Move reply : GenerateLegalMoveList(child)) {
        BOARD grandchild = child;
        grandchild.MakeMove(reply);
        round_trip(grandchild);
      }
    }
  }
  // The lower bound shows that the loops really expanded two plies below each root and did not
  // stop early.
  EXPECT_GT(checked, 500000);
}

}  // namespace

namespace {

TEST(ParseMoveText, LongTextsAreReadSafely) {
  const BOARD board = BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::int32_t reason = NO_REASON;
  // Everything after the four coordinate characters is ignored, even 1000 trailing characters.
  EXPECT_EQ(ParseMoveText("e2e4" + std::string(1000, 'x'), board, reason), FindMove(board, "e2e4"));
  // A run of "=" signs gives reason 3, unlike the single "=" in CASTLING, which gave reason 0.
  EXPECT_EQ(ParseMoveText(std::string(1000, '='), board, reason), INVALID);
  EXPECT_EQ(reason, 3);
  // Reset so that the check below reflects only the next call.
  reason = NO_REASON;
  // The length argument keeps the NUL and the "xx" in the string; the result is still g1f3, so
  // nothing from the NUL on changes the move.
  EXPECT_EQ(ParseMoveText(std::string("Nf3\0xx", 6), board, reason), FindMove(board, "g1f3"));
  EXPECT_EQ(reason, NO_REASON);
}

}  // namespace
