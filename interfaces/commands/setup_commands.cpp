/*
 * Prepares a new game once, either from a FEN or from an interactive edit loop on a copy of the
 * current position. The prepared game then goes into the context, unless the preparation was
 * refused or cancelled. Execute can run more than once: checked, outcome and prepared_board keep
 * the result of that first preparation, so a later run only acts on it. PrepareBoard is the step
 * each subclass supplies. InstallBoard ends any search, moves the prepared game in, resets the
 * predicted move, the advisor and the clock, and then continues as the mode says.
 */
#include "interfaces/commands/setup_commands.h"

#include "board/edit_board.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/protocols/edit_mode_input.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;
using ZoraxSearch::SEARCH_KIND;

void Command_SetupBoardCommands::Execute(GameContext& context) {
  // 1. Prepared once; a run after an ended search goes on from here.
  if (!checked) {
    // Only a normal search refuses the command; an analysis or ponder search is ended later by
    // abort_if_searching.
    if (context.active_search == NORMAL_SEARCH)
      throw ErrorCommand(true, T::ERR_NOT_LEGAL_DURING_SEARCH, name);
    checked = true;
    OutputLock lock;
    outcome = PrepareBoard(context, prepared_board);
  }
  BasicProtocol& protocol = context.GetProtocol();
  switch (outcome) {
    case NOT_ACCEPTABLE:
      // 2. The console keeps the old game. XBoard clears it, so a search
      //    over the old game must end first.
      if (protocol.IsConsole()) {
        protocol.PrintCommandIgnored(T::ILLEGAL_POSITION_HEAD);
      } else {
        // The old game is cleared in place, so no search may still be reading it.
        abort_if_searching(context, true);
        protocol.TellUser(T::ILLEGAL_POSITION_HEAD);
        context.board.ClearBoard();
        context.predicted_move = NO_PREDICTED_MOVE;
        // The analysis goes on in the cleared game, as after any other
        // change of the position.
        if (context.mode == ANALYZE) {
          done = true;
          request_search(context, SEARCH_KIND::analyze, context.board);
        }
      }
      done = true;
      return;
    case CANCELLED:
      // 3.
      protocol.PrintEditModeAborted();
      done = true;
      return;
    default:
      // 4.
      InstallBoard(context);
  }
}

void Command_SetupBoardCommands::InstallBoard(GameContext& context) {
  abort_if_searching(context, true);
  // prepared_board is left moved-from; the search was ended just before, so nothing still reads
  // the old game.
  context.board = std::move(prepared_board);
  context.predicted_move = NO_PREDICTED_MOVE;
  context.GetDrawResignAdvisor().Reset();
  context.GetProtocol().DisplayBoard(context.board);
  context.clock.Stop();
  // The clock starts again from the side to move of the new position, not the old one.
  context.clock.Reset(context.board.SideToMove());
  switch (context.mode) {
    case PLAY:
      // The engine waits for the side to move, the opponent.
      context.SetPlayers(MakeOpponentPlayer(), MakeEnginePlayer(true), false);
      done = true;
      return;
    case 2:
      // The engine plays both sides.
      done = true;
      request_search(context, SEARCH_KIND::normal, context.board);
    case ANALYZE:
      done = true;
      request_search(context, SEARCH_KIND::analyze, context.board);
    default:
      done = true;
  }
}

// A malformed FEN gets its own message here; an illegal position stays silent because Execute
// reports NOT_ACCEPTABLE with the illegal-position text.
std::int32_t Command_Setboard::PrepareBoard(GameContext& context, UserBoard& target) {
  try {
    target.SetFEN(fen);
    return POSITION_READY;
  } catch (const UserBoard::io_error&) {
    context.GetProtocol().PrintCommandIgnored(T::ERR_INCONSISTENT_FEN);
  } catch (const UserBoard::invalid_position&) {
  }
  return NOT_ACCEPTABLE;
}

std::int32_t Command_Edit::PrepareBoard(GameContext& context, UserBoard& target) {
  // 1. White pieces first; the game itself is not touched in edit mode.
  EditBoard working;
  working.SetFromBOARD(context.board.CurrentBoard());
  // 2.
  for (;;) {
    int square = EDIT_NO_SQUARE;
    int piece = EDIT_NO_PIECE;
    const EditModeCommand command = ReadEditModeCommand(context, context.board, square, piece);
    BasicProtocol& protocol = context.GetProtocol();
    switch (command) {
      case emSwitchColor:
        // Toggles between 0 and 1 and changes no square, so no diagram is shown.
        working.colour_switch = 1 - working.colour_switch;
        break;
      case emSetPiece:
        working.SetPiece(square, piece);
        protocol.DisplayEditBoard(working);
        break;
      case emClearSquare:
        working.SetPiece(square, NO_PIECE);
        protocol.DisplayEditBoard(working);
        break;
      case emRestore:
        // Starts again from the untouched game, since the context board has not been changed in
        // edit mode.
        working.SetFromBOARD(context.board.CurrentBoard());
        protocol.DisplayEditBoard(working);
        break;
      case emSwitchSide:
        working.side_to_move = 1 - working.side_to_move;
        working.state = EditBoard::esChanged;
        protocol.DisplayEditBoard(working);
        break;
      case emConfirm:
        if (working.IsValid()) {
          target.SetPosition(working);
          return POSITION_READY;
        }
        // On the console an invalid position keeps the user in edit mode; any other protocol gets
        // NOT_ACCEPTABLE, which Execute turns into a cleared board.
        if (!protocol.IsConsole()) return NOT_ACCEPTABLE;
        protocol.PrintCommandIgnored(T::ILLEGAL_POSITION_HEAD);
        break;
      case emCancel:
        return CANCELLED;
      case emHelp:
        protocol.PrintEditModeHelp();
        break;
      case emVerify:
        Print(T::MSG_CURRENT_POSITION_IS, " ", working.IsValid() ? T::MSG_VALID : T::MSG_INVALID,
              "\n");
        break;
      case emDisplay: {
        // Keeps the multi-line diagram together in the output.
        OutputLock lock;
        working.Print(true);
        break;
      }
      // Both an explicit clear and any command not matched above clear every piece.
      case emClearBoard:
      default:
        working.ClearPieces();
        protocol.DisplayEditBoard(working);
        break;
    }
  }
}

void Command_Display::Execute(GameContext& context) {
  context.GetProtocol().PrintBoard(context.board, true);
  done = true;
}

}  // namespace ZoraxInterfaces
