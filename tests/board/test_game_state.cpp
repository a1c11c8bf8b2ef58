#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;

namespace {

GameState Judge(const std::string& fen, const std::vector<std::uint64_t>& keys = {}) {
  GameState state;
  UpdateGameState(BoardFromFen(fen), state, keys);
  return state;
}

TEST(UpdateGameState, RulesInTheirOrder) {
  struct Case {
    const char* fen;
    std::int32_t result;
    std::int32_t reason;
  } cases[] = {
      // Insufficient material whatever the clock says.
      {"4k3/8/8/8/8/8/8/4KN2 b - - 0 1", grDraw, rrInsufficientMaterial},
      {"4k3/8/8/8/8/8/8/4KN2 b - - 100 1", grDraw, rrInsufficientMaterial},
      // King and pawn against king is never drawn by material.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", grNotOver, rrUnknown},
      // Mate with black to move; stalemate.
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", grWhiteWins, rrMate},
      {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", grBlackWins, rrMate},
      {"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", grDraw, rrStalemate},
      // In check by the queen, black's only move is e4xd3, which blocks it.
      {"8/8/7R/1k6/3Pp3/2P5/8/R4Q1K b - d3 0 1", grNotOver, rrUnknown},
      // The clock at 100 without mate.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 100 60", grDraw, rrFiftyMoveRule},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 99 60", grNotOver, rrUnknown},
      // A mate given on the hundredth reversible ply ends the game by mate.
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", grWhiteWins, rrMate},
      {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 100 80", grBlackWins, rrMate},
  };
  for (const auto& c : cases) {
    const GameState state = Judge(c.fen);
    EXPECT_EQ(state.result, c.result) << c.fen;
    EXPECT_EQ(state.reason, c.reason) << c.fen;
  }
}

TEST(UpdateGameState, LeavesAnOpenGameAsItWas) {
  GameState state{grNotOver, rrAborted};
  UpdateGameState(BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), state, {});
  EXPECT_EQ(state.result, grNotOver);
  EXPECT_EQ(state.reason, rrAborted);
}

TEST(UpdateGameState, ThreefoldRepetitionOverTheGamesKeys) {
  // Knights out and back twice: the start position is reached for the
  // second time after four moves and for the third time after eight.
  BOARD board = BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::vector<std::uint64_t> keys = {board.Key()};
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 8; ++i) {
    board.MakeMove(FindMove(board, moves[i]));
    board.ResetPlyStack();
    keys.push_back(board.Key());
    GameState state;
    UpdateGameState(board, state, keys);
    if (i == 7) {
      EXPECT_EQ(state.result, grDraw);
      EXPECT_EQ(state.reason, rrThreefoldRepetition);
    } else {
      EXPECT_EQ(state.result, grNotOver) << i;
    }
  }
  // A set-up position is judged with an empty list: no repetition.
  GameState state;
  UpdateGameState(board, state, {});
  EXPECT_EQ(state.result, grNotOver);
}

TEST(UpdateGameState, RepetitionComparesTheFullKey) {
  // The same placement with other castling rights is another position.
  const BOARD with_rights = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const BOARD without = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  GameState state;
  UpdateGameState(
      without, state,
      {with_rights.Key(), without.Key(), with_rights.Key(), without.Key(), with_rights.Key()});
  EXPECT_EQ(state.result, grNotOver);
  UpdateGameState(without, state, {without.Key(), with_rights.Key(), without.Key(), without.Key()});
  EXPECT_EQ(state.result, grDraw);
  EXPECT_EQ(state.reason, rrThreefoldRepetition);
}

TEST(ResultTexts, ResultsAndReasons) {
  EXPECT_EQ(ResultText(0), "*");
  EXPECT_EQ(ResultText(1), "1-0");
  EXPECT_EQ(ResultText(2), "0-1");
  EXPECT_EQ(ResultText(3), "1/2-1/2");
  EXPECT_EQ(ResultText(4), "*");
  struct Case {
    std::int32_t result, reason;
    const char* text;
  } cases[] = {{1, 0, "White mates"},
               {2, 0, "Black mates"},
               {1, 1, "Black resigns"},
               {2, 1, "White resigns"},
               {2, 2, "Lost on time"},
               {3, 3, "Stalemate"},
               {3, 4, "Insufficient material"},
               {3, 5, "Threefold repetition"},
               {3, 6, "Mutual agreement"},
               {3, 7, "Fifthy move rule"},
               {4, 8, "aborted"},
               {0, 9, "unknown reason"},
               {1, 42, "White mates"},
               {2, -1, "Black mates"}};
  for (const auto& c : cases) EXPECT_EQ(ResultReasonText(c.result, c.reason), c.text) << c.reason;
}

}  // namespace
