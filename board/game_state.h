// Whether a game is over, who won and why, decided by the rules of chess
// after every move and set-up; and the texts of results and reasons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

enum GameResult : std::int32_t {
  grNotOver = 0,
  grWhiteWins = 1,
  grBlackWins = 2,
  grDraw = 3,
  grUndecided = 4  // ended without a decision (the result "*")
};

// Any value outside 1..9 reads as mate.
enum ResultReason : std::int32_t {
  rrMate = 0,
  rrResignation = 1,
  rrLostOnTime = 2,
  rrStalemate = 3,
  rrInsufficientMaterial = 4,
  rrThreefoldRepetition = 5,
  rrMutualAgreement = 6,
  rrFiftyMoveRule = 7,
  rrAborted = 8,
  rrUnknown = 9
};

struct GameState {
  std::int32_t result = grNotOver;
  std::int32_t reason = rrUnknown;
};
static_assert(sizeof(GameState) == 8, "GameState is two 32-bit integers");

// Writes the state when a rule ends the game, in this order: insufficient
// material; no legal move (mate, else stalemate); the half-move clock at 100;
// the position's key three times in the game's keys (an empty list never
// repeats). Otherwise the state is left as it is.
void UpdateGameState(const BOARD& board, GameState& state,
                     const std::vector<std::uint64_t>& position_keys);

// "*", "1-0", "0-1", "1/2-1/2", "*" for results 0..4.
const std::string& ResultText(std::int32_t result);
// The text of the reason; the result chooses between white's and black's
// text of mate and resignation.
const std::string& ResultReasonText(std::int32_t result, std::int32_t reason);
