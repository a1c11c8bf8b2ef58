// The state every command works on: the game record, the clocks, the two
// players, the engine's search state and limits, and the engine services
// (the active protocol, the search driver, the draw and resignation
// advisor).
//
// One thread at a time uses a context: the main thread, or the search
// monitor thread while it executes commands during a search. The only
// member read across threads is the active protocol, which the search
// driver fetches for each report while a command may replace it; see
// EngineServices.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/user_board.h"
#include "evaluation/draw_resign_advisor.h"
#include "interfaces/game_clock.h"
#include "interfaces/player_info.h"
#include "search/abstract_search_alg.h"
#include "search/search.h"

namespace ZoraxInterfaces {

class BasicProtocol;

enum ActiveSearch : std::int32_t {
  NO_SEARCH = 0,
  NORMAL_SEARCH = 1,   // the engine searches its own move
  PONDER_SEARCH = 2,   // on the opponent's time
  ANALYZE_SEARCH = 3,  // analysis, also the analyze compatibility wait
  PUZZLE_SEARCH = 4    // fixed-time search: the reply to ponder on, a hint
};

// The mode is the number of sides the engine moves for where SetPlayers
// sets it, so 2 means the engine plays both sides; no command treats 2 apart.
enum GameMode : std::int32_t { FORCE = 0, PLAY = 1, ANALYZE = 3 };

// Values of predicted_move that are no move.
inline constexpr std::uint32_t NO_PREDICTED_MOVE = 0;
inline constexpr std::uint32_t PUZZLE_FOUND_NO_MOVE = 1;
inline constexpr std::uint32_t HINT_SEARCH_PENDING = 2;

class EngineServices {
 public:
  // Builds the search driver on the algorithm and initialises the advisor.
  EngineServices(std::unique_ptr<BasicProtocol> protocol,
                 std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm);
  ~EngineServices();

  BasicProtocol& Protocol() const { return *active_protocol.load(std::memory_order_acquire); }
  // Installs the new protocol. While a search runs its driver may be inside
  // a report of the old protocol on another thread, so the old object is
  // then kept (retired) until the next replacement outside a search.
  void ReplaceProtocol(std::unique_ptr<BasicProtocol> protocol, bool search_running);

 private:
  std::unique_ptr<BasicProtocol> protocol;
  // The object `protocol` owns; read by the search driver's thread.
  std::atomic<BasicProtocol*> active_protocol{nullptr};
  std::vector<std::unique_ptr<BasicProtocol>> retired_protocols;

 public:
  // Destroyed before the protocols (members are destroyed in reverse order).
  ZoraxSearch::Search search;
  ZoraxEvaluation::DrawResignAdvisor advisor;
};

class GameContext {
 public:
  // The start position, the default clock, white the default opponent and
  // black the engine (which moves), play mode.
  GameContext(std::unique_ptr<BasicProtocol> protocol,
              std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm);
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  BasicProtocol& GetProtocol() const { return services->Protocol(); }
  ZoraxSearch::Search& GetSearch() { return services->search; }
  const ZoraxSearch::Search& GetSearch() const { return services->search; }
  ZoraxEvaluation::DrawResignAdvisor& GetDrawResignAdvisor() { return services->advisor; }
  const ZoraxEvaluation::DrawResignAdvisor& GetDrawResignAdvisor() const {
    return services->advisor;
  }

  // The opponent's move, legal in the current position: its text (computed
  // before the move), the clock switch, the move, the predicted move cleared,
  // and the text written to the log only. The clock switches at `when` (the
  // moment the move was read), or now. Throws UserBoard::invalid_move,
  // changing nothing, for a move that is not legal.
  void MakeUserMove(Move move, const TimePoint& when = TimePoint::Now());
  // The engine's move: the same steps, the text through the protocol's
  // PrintEngineMove.
  void MakeEngineMove(Move move);
  // The same steps without output; returns the text.
  std::string MakeMoveText(Move move);

  // The new protocol takes over the old one's settings and becomes active;
  // the caller then calls its OnInstall.
  void ReplaceProtocol(std::unique_ptr<BasicProtocol> protocol);
  // New clocks from the two side clocks, each at its first period, the timer
  // stopped and the side to move's time running.
  void SetClocks(const SideClock& white, const SideClock& black);
  // The first record for the side to move, the second for the other side;
  // the mode becomes ANALYZE when asked, else the number of records whose
  // engine moves.
  void SetPlayers(const PlayerInfo& side_to_move, const PlayerInfo& other, bool analyze);
  // Requests the search that pondering needs: a puzzle search for the reply
  // when none is predicted, a pondering search on the game with the
  // predicted reply made otherwise; nothing for the markers 1 and 2. Throws
  // the request (control_flow.h).
  void StartPondering();

  UserBoard board;
  GameClock clock;
  PlayerInfo white_player;
  PlayerInfo black_player;

  // "hard" sets it, "easy" clears it.
  bool ponder = false;
  ActiveSearch active_search = NO_SEARCH;
  std::int32_t mode = PLAY;
  // Milliseconds per move from "st"; 0 = none.
  std::int64_t move_time_limit = 0;
  // From "sd"; 0 = none.
  std::int32_t depth_limit = 0;
  // The hard limit of puzzle searches in milliseconds.
  std::int32_t fixed_time = 1000;

  // A move expected from the opponent, or one of the markers above.
  std::uint32_t predicted_move = NO_PREDICTED_MOVE;

 private:
  // The text, the clock switch at `when`, the move, the predicted move cleared.
  std::string PlayMove(Move move, const TimePoint& when = TimePoint::Now());

  std::unique_ptr<EngineServices> services;
};

}  // namespace ZoraxInterfaces
