#include "interfaces/commands/move_commands.h"

#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "foundation/text_constants.h"
#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;

Command_Move::~Command_Move() = default;

void Command_Move::ParseAndMake(GameContext& context) {
  // 1.1 Fails on any text once the game is over.
  Move parsed_move = INVALID;
  if (context.board.TryParseMove(move_text, parsed_move) != UserBoard::PARSED)
    throw ErrorCommand(false, "", name);
  // 1.2 The engine is thinking about its own move.
  if (context.active_search == NORMAL_SEARCH)
    throw ErrorCommand(true, ZoraxTexts::ERR_NOT_YOUR_TURN, name);
  // 1.3
  move = parsed_move;
  parsed = true;
  predicted_before = context.predicted_move;
  // 1.4-1.6 The opponent's time ends, and the engine's begins, when the
  // move was read, however long a running search then takes to stop.
  context.MakeUserMove(move, Received());
  context.GetProtocol().DisplayBoard(context.board);
  if (context.mode == PLAY) context.clock.Start(Received());
}

void Command_Move::FinishGame(GameContext& context) {
  // 2.1 The rest runs once the search has unwound.
  abort_if_searching(context, true);
  // 2.2
  const GameState& state = context.board.CurrentState();
  context.GetProtocol().PrintGameResult(state.result, state.reason, context.mode);
  context.clock.Stop();
  // 2.3 An XBoard front end goes on analysing the finished game.
  if (context.mode == ANALYZE && context.GetProtocol().IsXBoard()) {
    done = true;
    request_search(context, SEARCH_KIND::analyze, context.board);
  }
  // 2.4
  context.mode = FORCE;
  context.white_player.engine_moves = false;
  context.black_player.engine_moves = false;
  done = true;
}

void Command_Move::Execute(GameContext& context) {
  // 1.
  if (!parsed) ParseAndMake(context);
  // 2.
  if (context.board.IsGameOver()) {
    FinishGame(context);
    return;
  }
  // 3.
  switch (context.active_search) {
    case PONDER_SEARCH:
      if (move != predicted_before) throw search_aborted_exception{true};
      // The engine pondered on this very move: its search goes on as its
      // own, with the clock of the pondering request.
      context.GetSearch().PonderHit();
      context.active_search = NORMAL_SEARCH;
      context.GetProtocol().PrintPredictedMoveMade(move_text);
      done = true;
      return;
    case NO_SEARCH:
      done = true;
      if (context.mode == ANALYZE) request_search(context, SEARCH_KIND::analyze, context.board);
      if (context.mode == PLAY) request_search(context, SEARCH_KIND::normal, context.board);
      return;
    default:
      throw search_aborted_exception{true};
  }
}

}  // namespace ZoraxInterfaces
