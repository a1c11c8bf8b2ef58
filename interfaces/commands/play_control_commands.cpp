#include "interfaces/commands/play_control_commands.h"

#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "foundation/text_constants.h"
#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

// Every command that must not act during a search ends the search first
// (abort_if_searching with true: the result is dropped) and runs again on the
// main thread once it has unwound. A precondition is tested before that, once
// (`checked`), so that a refused command leaves a running search alone.

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;
namespace T = ZoraxTexts;

namespace {

// The engine moves for neither side.
void EngineMovesForNoSide(GameContext& context) {
  context.white_player.engine_moves = false;
  context.black_player.engine_moves = false;
}

// The engine plays the side not to move, the opponent the side to move.
void EnginePlaysTheOtherSide(GameContext& context) {
  context.SetPlayers(MakeOpponentPlayer(), MakeEnginePlayer(true), false);
}

}  // namespace

void Command_DoNothing::Execute(GameContext&) {
  done = true;
}

void Command_Quit::Execute(GameContext& context) {
  abort_if_searching(context, true);
  done = true;
  throw quit_command_received_exception();
}

void Command_New::Execute(GameContext& context) {
  // 1.
  abort_if_searching(context, true);
  // 2.-5. The time controls and the puzzle time stay.
  context.board.Reset();
  context.clock.Reset(0);
  context.GetDrawResignAdvisor().Reset();
  context.predicted_move = NO_PREDICTED_MOVE;
  context.move_time_limit = 0;
  context.depth_limit = 0;
  // 6.
  context.GetProtocol().DisplayBoard(context.board);
  // 7.
  const bool analyzing = context.mode == ANALYZE;
  context.white_player = MakeOpponentPlayer();
  context.black_player = MakeEnginePlayer(!analyzing);
  if (!analyzing) context.mode = PLAY;
  // 8.
  done = true;
  if (analyzing) request_search(context, SEARCH_KIND::analyze, context.board);
}

void Command_Force::Execute(GameContext& context) {
  abort_if_searching(context, true);
  context.clock.Stop();
  context.mode = FORCE;
  EngineMovesForNoSide(context);
  done = true;
}

void Command_Go::Execute(GameContext& context) {
  // 1. Pondering may be ended; the engine's own thinking and analysis not.
  if (!checked) {
    if (context.active_search == NORMAL_SEARCH || context.active_search == ANALYZE_SEARCH)
      throw ErrorCommand(true, T::ERR_COMMAND_NOT_LEGAL_NOW, name);
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.-5.
  context.SetPlayers(MakeEnginePlayer(true), MakeOpponentPlayer(), false);
  context.clock.Start(Received());
  context.GetDrawResignAdvisor().Reset();
  // 6.
  done = true;
  request_search(context, SEARCH_KIND::normal, context.board);
}

void Command_Playother::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    if (context.board.IsGameOver()) throw ErrorCommand(true, T::ERR_GAME_OVER, name);
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.-4.
  EnginePlaysTheOtherSide(context);
  context.clock.Start(Received());
  context.GetDrawResignAdvisor().Reset();
  done = true;
  // 5. The opponent is to move: the engine may ponder.
  if (context.ponder) context.StartPondering();
}

Command_SetSide::~Command_SetSide() = default;

void Command_SetSide::Execute(GameContext& context) {
  // 1. The position with the other side to move must be legal.
  if (!checked) {
    if (context.board.SideToMove() != side) {
      try {
        UserBoard::CreateWithSideChanged(context.board);
      } catch (const UserBoard::invalid_board_after_changing_side&) {
        throw ErrorCommand(true, T::ERR_CANNOT_CHANGE_SIDES, name);
      }
    }
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3. A new game at the current position; the moves so far are gone.
  if (context.board.SideToMove() != side) {
    context.board = UserBoard::CreateWithSideChanged(context.board);
    context.predicted_move = NO_PREDICTED_MOVE;
  }
  // 4.-5.
  context.clock.Stop();
  EnginePlaysTheOtherSide(context);
  // 6. No search: the opponent is to move.
  done = true;
}

void Command_Computer::Execute(GameContext& context) {
  context.GetDrawResignAdvisor().opponent_is_computer = true;
  done = true;
}

void Command_Analyze::Execute(GameContext& context) {
  // 1. An XBoard front end may analyse a finished game; a console user not.
  if (context.board.IsGameOver() && !context.GetProtocol().IsXBoard()) {
    context.GetProtocol().PrintCommandIgnored(T::ERR_GAME_OVER);
    done = true;
    return;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.
  context.clock.Stop();
  context.mode = ANALYZE;
  EngineMovesForNoSide(context);
  // 4.
  done = true;
  request_search(context, SEARCH_KIND::analyze, context.board);
}

void Command_Exit::Execute(GameContext& context) {
  // 1. The running search decides, not the mode.
  if (!checked) {
    if (context.active_search != ANALYZE_SEARCH)
      throw ErrorCommand(true, T::ERR_MUST_BE_ANALYZE_MODE, name);
    checked = true;
    throw search_aborted_exception{true};
  }
  // 2.
  abort_if_searching(context, true);
  context.mode = FORCE;
  done = true;
}

void Command_MoveNow::Execute(GameContext& context) {
  done = true;
  // 1. The search stops and its best move is played as at a normal end.
  if (context.active_search == NORMAL_SEARCH) throw search_aborted_exception{false};
  // 2.
  context.GetProtocol().PrintCommandIgnored(T::ERR_NO_SEARCH_RUNNING);
}

Command_SetPondering::~Command_SetPondering() = default;

void Command_SetPondering::Execute(GameContext& context) {
  if (context.ponder != pondering) {
    context.ponder = pondering;
    // The ponder search ends; the next run finds the flag set and finishes.
    if (!pondering && context.active_search == PONDER_SEARCH) throw search_aborted_exception{true};
  }
  done = true;
}

Command_SetOutput::~Command_SetOutput() = default;

void Command_SetOutput::Execute(GameContext& context) {
  context.GetProtocol().SetPost(show_thinking);
  done = true;
}

}  // namespace ZoraxInterfaces
