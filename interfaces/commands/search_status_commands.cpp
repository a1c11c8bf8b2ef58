#include "interfaces/commands/search_status_commands.h"

#include <cstdint>
#include <memory>

#include "board/move_notation.h"
#include "foundation/exceptions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"
#include "search/search_info.h"

// Both commands may run on the search monitor thread while a search runs.
// "hint" then only reads the predicted move, which the main thread leaves
// alone during a search; "." reads only the shared SearchInfo that the
// driver hands out.

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;
namespace T = ZoraxTexts;

void Command_Hint::Execute(GameContext& context) {
  // 1. Without a predicted move the engine is busy with its own search.
  if (!checked) {
    if (context.predicted_move == NO_PREDICTED_MOVE && context.active_search != NO_SEARCH)
      throw ErrorCommand(true, T::ERR_COMMAND_NOT_LEGAL_NOW, name);
    checked = true;
  }
  // 2. Runs again when the puzzle search has stored its move.
  if (context.predicted_move == NO_PREDICTED_MOVE) {
    context.predicted_move = HINT_SEARCH_PENDING;
    request_search(context, SEARCH_KIND::puzzle, context.board);
  }
  // A search that started nothing (the game is over) stored no move: the
  // marker must not stay behind for a later hint or pondering.
  if (context.predicted_move == HINT_SEARCH_PENDING) context.predicted_move = NO_PREDICTED_MOVE;
  const std::uint32_t move = context.predicted_move;
  if (move == NO_PREDICTED_MOVE || move == PUZZLE_FOUND_NO_MOVE)
    context.GetProtocol().PrintHint("");
  else
    context.GetProtocol().PrintHint(context.board.MoveToText(move, DefaultNotationStyle()));
  // 3. The predicted move stays for a repeated hint.
  done = true;
}

void Command_SendSearchStatus::Execute(GameContext& context) {
  // 1.-2. The shared owner keeps the snapshot alive until the line is out.
  std::shared_ptr<ZoraxSearch::SearchInfo> info;
  if (!context.board.IsGameOver() && context.active_search != NO_SEARCH)
    info = context.GetSearch().GetSearchInfo();
  context.GetProtocol().PrintSearchStatus(info && info->IsRunning() ? info.get() : nullptr);
  // 3.
  done = true;
}

}  // namespace ZoraxInterfaces
