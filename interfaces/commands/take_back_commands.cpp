/*
 * Moves through the game record: undo steps back through the played moves, next replays stored
 * next moves, and remove takes back a move pair while the opponent is to move. Each command checks
 * its preconditions once through checked. It ends any running search through abort_if_searching,
 * shows the board, and in analyze mode starts a new analysis of the position reached. A count
 * larger than the available moves applies as many moves as exist and reports the rest.
 */
#include "interfaces/commands/take_back_commands.h"

#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/command_factory.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

// "undo" and "next" change the game only after a running search (in force
// and analyze mode only an analysis) has been ended. "remove" takes the moves
// back before it ends a running ponder search, which works on its own copy
// of the game; its second run, on the main thread, only finishes.

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;
namespace T = ZoraxTexts;

namespace {

// Undo and next are accepted only in these two modes; in play mode they are refused.
bool InForceOrAnalyzeMode(const GameContext& context) {
  return context.mode == FORCE || context.mode == ANALYZE;
}

}  // namespace

void Command_Undo::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    // An empty history is reported before a bad count or the wrong mode.
    if (context.board.PlayedMoves().empty()) throw ErrorCommand(true, T::ERR_NO_MOVE_TO_UNDO, name);
    if (count < 1) throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    if (!InForceOrAnalyzeMode(context)) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.-4.
  if (count == ALL_MOVES) {
    // All moves are undone at once; count becomes 0 so the loop and the message below are skipped.
    context.board.GoToStart();
    count = 0;
  }
  // With count 3 and 2 played moves, 2 are undone, count stays 1, and the user is told 1 could not
  // be undone.
  while (count > 0 && !context.board.PlayedMoves().empty()) {
    context.board.UndoMove();
    --count;
  }
  // 5.
  if (count > 0)
    context.GetProtocol().TellUser(T::MSG_COULD_NOT_UNDO + " " + ToString(count) + " " +
                                   T::MSG_START_POSITION_REACHED);
  // 6.-7.
  context.predicted_move = NO_PREDICTED_MOVE;
  // The predicted move is cleared above because it belonged to the later position.
  context.GetProtocol().DisplayBoard(context.board);
  // 8.
  done = true;
  // The analysis restarts from the position reached.
  if (context.mode == ANALYZE) request_search(context, SEARCH_KIND::analyze, context.board);
}

void Command_Next::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    if (context.board.NextMoves().empty())
      throw ErrorCommand(true, T::ERR_NEXT_MOVE_BUFFER_EMPTY, name);
    if (count < 1) throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    if (!InForceOrAnalyzeMode(context)) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.-4.
  if (count == ALL_MOVES) {
    context.board.RedoAllMoves();
    count = 0;
  }
  // With count 5 and 3 stored next moves, 3 are replayed and the message reports the remaining 2.
  while (count > 0 && !context.board.NextMoves().empty()) {
    context.board.RedoMove();
    --count;
  }
  // 5.
  if (count > 0) context.GetProtocol().TellUser(ToString(count) + " " + T::MSG_NEXT_MOVES_EMPTY);
  // 6. The predicted move stays.
  context.GetProtocol().DisplayBoard(context.board);
  // 7. Moves that end the game end the analysis too.
  done = true;
  if (context.mode != ANALYZE) return;
  if (!context.board.IsGameOver()) request_search(context, SEARCH_KIND::analyze, context.board);
  context.clock.Stop();
  context.mode = FORCE;
  context.white_player.engine_moves = false;
  context.black_player.engine_moves = false;
}

void Command_Remove::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    const PlayerInfo& to_move =
        context.board.SideToMove() == 0 ? context.white_player : context.black_player;
    // In play mode remove is accepted only on the opponent's turn, meaning the side to move is not
    // played by the engine; in force mode it is always accepted.
    const bool opponent_to_move = context.mode == PLAY && !to_move.played_by_engine;
    if (context.mode != FORCE && !opponent_to_move)
      throw ErrorCommand(true, T::ERR_COMMAND_NOT_LEGAL_NOW, name);
    try {
      // Too few played moves raise no_moves_to_undo, which is turned into a refused command.
      context.board.RemoveMovePair();
    } catch (const UserBoard::no_moves_to_undo&) {
      throw ErrorCommand(true, T::ERR_NO_MOVES_TO_REMOVE, name);
    }
    checked = true;
    context.predicted_move = NO_PREDICTED_MOVE;
    // The board is shown only on the first run, right after the moves are taken back.
    context.GetProtocol().DisplayBoard(context.board);
  }
  // 2.
  abort_if_searching(context, true);
  // 3.-4.
  done = true;
  // Pondering starts again on the shortened game when play mode has it enabled.
  if (context.mode == PLAY && context.ponder) context.StartPondering();
}

}  // namespace ZoraxInterfaces
