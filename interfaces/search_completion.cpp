// What the engine does when a search has ended: answer a pending draw offer,
// play its move, report the end of the game, resign or offer a draw as the
// advisor decides, and start pondering on the expected reply; the best move
// of a puzzle search becomes the predicted move.
//
// Runs on the main thread after the search driver has joined the monitor and
// the algorithm's thread, so no command runs at the same time.
#include <memory>
#include <vector>

#include "board/game_state.h"
#include "board/user_board.h"
#include "foundation/logfile.h"
#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"
#include "interfaces/user_interface.h"
#include "search/search_info.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;
using ZoraxSearch::SearchInfo;

namespace {

// The move the engine plays. A search stopped before its first iteration
// has no best move; the engine still owes a move and plays the first root
// move in search order. INVALID when there is none.
Move EngineMoveOf(GameContext& context, const SearchInfo& info) {
  if (const SearchInfo::SortedRootMove* best = info.GetBestMove()) return best->move;
  const ZoraxSearch::RootMoveList& root_moves = context.GetSearch().GetRootMoves();
  return root_moves.empty() ? INVALID : root_moves[0].move;
}

// Whether the search produced a result at all: its score (-32767 before the
// first iteration) would read as a mate against the engine.
bool HasResult(const SearchInfo& info) {
  return info.GetBestMove() != nullptr;
}

// Ends the game with the result and reason, reports it and stops the clock.
void EndGame(GameContext& context, int result, int reason) {
  context.board.CurrentState() = GameState{result, reason};
  context.GetProtocol().PrintGameResult(result, reason, PLAY);
  context.clock.Stop();
}

// 3.3 Answers the opponent's pending draw offer; false when the engine
// accepted it and the game ended with that (console).
bool AnswerDrawOffer(GameContext& context) {
  ZoraxEvaluation::DrawResignAdvisor& advisor = context.GetDrawResignAdvisor();
  if (!advisor.draw_offer_pending) return true;
  BasicProtocol& protocol = context.GetProtocol();
  const bool accept = advisor.ShouldAcceptDraw();
  advisor.draw_offer_pending = false;
  if (!accept) {
    LogOnly("Engine rejects draw offer");
    protocol.RejectDraw(advisor.opponent_is_computer);
    return true;
  }
  protocol.AcceptDraw();
  // An XBoard front end ends the game itself; the engine moves on.
  if (!protocol.IsConsole()) return true;
  EndGame(context, grDraw, rrMutualAgreement);
  return false;
}

// 3.7 Resigns or offers a draw after the engine's move, as advised.
void ResignOrOfferDraw(GameContext& context) {
  ZoraxEvaluation::DrawResignAdvisor& advisor = context.GetDrawResignAdvisor();
  BasicProtocol& protocol = context.GetProtocol();
  if (advisor.ShouldResign()) {
    protocol.Resign();
    // The console records it; an XBoard front end ends the game itself.
    if (protocol.IsConsole())
      EndGame(context, context.white_player.engine_moves ? grBlackWins : grWhiteWins,
              rrResignation);
  } else if (advisor.ShouldOfferDraw()) {
    protocol.OfferDraw();
    advisor.searches_since_offer = 0;
  }
}

// 3.8 Pondering on the reply that the engine's principal variation expects;
// without one, a puzzle search finds it first. Throws the request.
void PonderOnExpectedReply(GameContext& context, const SearchInfo& info, Move played) {
  // A variation that does not begin with the move played predicts nothing.
  const std::vector<Move>& variation = info.GetPrincipalVariation();
  if (variation.size() < 2 || variation[0] != played || !context.board.IsLegal(variation[1]))
    request_search(context, SEARCH_KIND::puzzle, context.board);
  context.predicted_move = variation[1];
  UserBoard game = context.board;
  game.MakeMove(variation[1]);
  request_search(context, SEARCH_KIND::pondering, game);
}

// 3. The engine searched for its own move.
void CompleteEngineSearch(GameContext& context, const SearchInfo& info) {
  // 3.1-3.2 A search without a result tells the advisor nothing.
  if (HasResult(info)) context.GetDrawResignAdvisor().Update(context.board, info.GetScore());
  // 3.3
  if (!AnswerDrawOffer(context)) return;
  // 3.4-3.5
  const Move move = EngineMoveOf(context, info);
  if (move == INVALID) return;
  context.MakeEngineMove(move);
  context.GetProtocol().DisplayBoard(context.board);
  // 3.6
  if (context.board.IsGameOver()) {
    const GameState& state = context.board.CurrentState();
    context.GetProtocol().PrintGameResult(state.result, state.reason, PLAY);
    context.clock.Stop();
    return;
  }
  // 3.7
  ResignOrOfferDraw(context);
  // 3.8 A console resignation has ended the game.
  if (context.board.IsGameOver() || !context.ponder) return;
  PonderOnExpectedReply(context, info, move);
}

// 4. A puzzle search: its best move is the predicted move, and pondering on
// it starts unless the search answered a hint.
void CompletePuzzleSearch(GameContext& context, const SearchInfo& info) {
  // 4.1
  const std::uint32_t previous = context.predicted_move;
  const SearchInfo::SortedRootMove* best = info.GetBestMove();
  context.predicted_move =
      best != nullptr && best->move != INVALID ? best->move : PUZZLE_FOUND_NO_MOVE;
  // 4.2 The "hint" command reads the move when it runs again.
  if (previous == HINT_SEARCH_PENDING) return;
  // 4.3 The searched position is the game's; a move that does not fit it
  // predicts nothing.
  if (!context.ponder || context.predicted_move == PUZZLE_FOUND_NO_MOVE ||
      !context.board.IsLegal(context.predicted_move))
    return;
  UserBoard game = context.board;
  game.MakeMove(context.predicted_move);
  if (!game.IsGameOver()) request_search(context, SEARCH_KIND::pondering, game);
}

}  // namespace

void UserInterface::OnSearchFinished(bool aborted) {
  // 1.
  const ActiveSearch finished = context->active_search;
  context->active_search = NO_SEARCH;
  // 2. Nothing is played or printed.
  if (aborted) return;
  // 5. Held until the end, also when a request is thrown.
  const std::shared_ptr<SearchInfo> info = context->GetSearch().GetSearchInfo();
  if (!info) return;
  if (finished == NORMAL_SEARCH)
    CompleteEngineSearch(*context, *info);
  else
    CompletePuzzleSearch(*context, *info);
}

}  // namespace ZoraxInterfaces
