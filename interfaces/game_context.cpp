/*
 * Ties the game state to the engine services. EngineServices owns the active protocol and
 * publishes its address in an atomic that the search thread reads. GameContext runs every move
 * through PlayMove, so that the record, the clock and the predicted move change together, and it
 * rebuilds the clocks and players on command. StartPondering chooses between a puzzle search and a
 * pondering search from the predicted move.
 */
#include "interfaces/game_context.h"

#include "foundation/logfile.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;

EngineServices::EngineServices(std::unique_ptr<BasicProtocol> protocol_,
                               std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm)
    : protocol(std::move(protocol_)), search(std::move(algorithm)) {
  // The release store pairs with the acquire load in Protocol(), so another thread sees a fully
  // built protocol.
  active_protocol.store(protocol.get(), std::memory_order_release);
  advisor.Init();
}

EngineServices::~EngineServices() = default;

void EngineServices::ReplaceProtocol(std::unique_ptr<BasicProtocol> new_protocol,
                                     bool search_running) {
  // The new address is published before the swap, while both objects are still owned, so a reader
  // reaches a live object either way.
  active_protocol.store(new_protocol.get(), std::memory_order_release);
  std::swap(protocol, new_protocol);
  // new_protocol now owns the old object.
  if (search_running) {
    retired_protocols.push_back(std::move(new_protocol));
  } else {
    // Outside a search no report can be in progress, so all earlier retired protocols are freed as
    // well.
    retired_protocols.clear();
  }
}

GameContext::GameContext(std::unique_ptr<BasicProtocol> protocol,
                         std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm)
    : white_player(MakeOpponentPlayer()),
      black_player(MakeEnginePlayer(true)),
      services(std::make_unique<EngineServices>(std::move(protocol), std::move(algorithm))) {}

GameContext::~GameContext() = default;

std::string GameContext::PlayMove(Move move, const TimePoint& when) {
  // A move the record would refuse is refused before the clock changes.
  if (!board.IsLegal(move)) throw UserBoard::invalid_move();
  // The text is taken before MakeMove because it describes the move in the position before it is
  // made.
  const std::string text = board.MoveToText(move, DefaultNotationStyle());
  clock.SwitchSide(when);
  board.MakeMove(move);
  predicted_move = NO_PREDICTED_MOVE;
  return text;
}

void GameContext::MakeUserMove(Move move, const TimePoint& when) {
  LogOnly(PlayMove(move, when));
}

void GameContext::MakeEngineMove(Move move) {
  GetProtocol().PrintEngineMove(PlayMove(move));
}

std::string GameContext::MakeMoveText(Move move) {
  return PlayMove(move);
}

void GameContext::ReplaceProtocol(std::unique_ptr<BasicProtocol> protocol) {
  protocol->InheritSettings(GetProtocol());
  services->ReplaceProtocol(std::move(protocol), active_search != NO_SEARCH);
}

void GameContext::SetClocks(const SideClock& white, const SideClock& black) {
  clock = GameClock(white, black, board.SideToMove());
}

void GameContext::SetPlayers(const PlayerInfo& side_to_move, const PlayerInfo& other,
                             bool analyze) {
  if (board.SideToMove() == 0) {
    white_player = side_to_move;
    black_player = other;
  } else {
    black_player = side_to_move;
    white_player = other;
  }
  // When both records move for the engine, the mode is 2, which has no GameMode name.
  if (analyze)
    mode = ANALYZE;
  else
    mode = (white_player.engine_moves ? 1 : 0) + (black_player.engine_moves ? 1 : 0);
}

void GameContext::StartPondering() {
  if (predicted_move == PUZZLE_FOUND_NO_MOVE || predicted_move == HINT_SEARCH_PENDING) return;
  // A predicted move that does not fit the game is as good as none.
  if (predicted_move == NO_PREDICTED_MOVE || !board.IsLegal(predicted_move))
    request_search(*this, SEARCH_KIND::puzzle, board);
  UserBoard game = board;
  game.MakeMove(predicted_move);
  request_search(*this, SEARCH_KIND::pondering, game);
}

}  // namespace ZoraxInterfaces
