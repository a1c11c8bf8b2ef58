/*
 * Judges whether the rules end the game at the current position, and maps results and reasons to
 * their texts. UpdateGameState tries insufficient material, then the absence of legal moves, then
 * the clock and then repetition, and the first rule that applies writes the state. ResultText and
 * ResultReasonText only map the stored numbers to text constants.
 */
#include "board/game_state.h"

#include <algorithm>

#include "board/move_generator.h"
#include "foundation/text_constants.h"

void UpdateGameState(const BOARD& board, GameState& state,
                     const std::vector<std::uint64_t>& position_keys) {
  // 1. Insufficient material.
  if ((board.sides[WHITE].pawns | board.sides[BLACK].pawns) == 0 &&
      board.IsInsufficientPieceMaterial()) {
    state = {grDraw, rrInsufficientMaterial};
    return;
  }
  // 2. No legal move. Tested before the clock: a mate (or stalemate) given on
  // the hundredth reversible ply ends the game at once.
  Move buffer[MAX_MOVES + 1];
  // GenerateLegalMoves returns the end of what it wrote, so an end equal to the buffer's start
  // means there is no legal move.
  if (GenerateLegalMoves(buffer, board, GEN_EVERYTHING) == buffer) {
    // The side to move is in check with no move, so it is mated and the other side wins.
    if (board.Current().in_check)
      state = {board.side_to_move == WHITE ? grBlackWins : grWhiteWins, rrMate};
    else
      state = {grDraw, rrStalemate};
    return;
  }
  // 3. Fifty-move rule.
  if (board.Current().half_move_clock >= 100) {
    state = {grDraw, rrFiftyMoveRule};
    return;
  }
  // 4. Threefold repetition over the whole game.
  if (!position_keys.empty() &&
      std::count(position_keys.begin(), position_keys.end(), board.Key()) == 3) {
    // When no rule applies the state is not written, so an earlier result such as a resignation
    // stays.
    state = {grDraw, rrThreefoldRepetition};
  }
}

const std::string& ResultText(std::int32_t result) {
  switch (result) {
    case grWhiteWins:
      return ZoraxTexts::RESULT_WHITE_WINS;
    case grBlackWins:
      return ZoraxTexts::RESULT_BLACK_WINS;
    case grDraw:
      return ZoraxTexts::RESULT_DRAW;
    // grNotOver, grUndecided and any unknown number all give the undecided text.
    default:
      return ZoraxTexts::RESULT_UNDECIDED;
  }
}

const std::string& ResultReasonText(std::int32_t result, std::int32_t reason) {
  switch (reason) {
    case rrResignation:
      // A resignation is named from the loser's side: a win for white means black resigned.
      return result == grWhiteWins ? ZoraxTexts::REASON_BLACK_RESIGNS
                                   : ZoraxTexts::REASON_WHITE_RESIGNS;
    case rrLostOnTime:
      return ZoraxTexts::REASON_LOST_ON_TIME;
    case rrStalemate:
      return ZoraxTexts::REASON_STALEMATE;
    case rrInsufficientMaterial:
      return ZoraxTexts::REASON_INSUFFICIENT_MATERIAL;
    case rrThreefoldRepetition:
      return ZoraxTexts::REASON_THREEFOLD_REPETITION;
    case rrMutualAgreement:
      return ZoraxTexts::REASON_MUTUAL_AGREEMENT;
    case rrFiftyMoveRule:
      return ZoraxTexts::REASON_FIFTY_MOVE_RULE;
    case rrAborted:
      return ZoraxTexts::REASON_ABORTED;
    case rrUnknown:
      return ZoraxTexts::REASON_UNKNOWN;
    default:
      // Reached by rrMate and any reason outside 1..9; the text names white as mating only for a
      // white win, and black for any other result.
      return result == grWhiteWins ? ZoraxTexts::REASON_WHITE_MATES
                                   : ZoraxTexts::REASON_BLACK_MATES;
  }
}
