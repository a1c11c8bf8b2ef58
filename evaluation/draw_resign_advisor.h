// The draw and resignation advisor: after each of the engine's own searches
// it accounts the root score (engine's view) and the position on the board,
// and answers whether to accept a pending draw offer, offer a draw or resign.
//
// A plain object without a lock: the user interface calls it from one thread
// at a time and reads and writes the public fields it shares with the
// commands (draw_offer_pending, opponent_is_computer, searches_since_offer).
#pragma once

#include <cstdint>

class BOARD;
class UserBoard;

namespace ZoraxEvaluation {

class DrawResignAdvisor {
 public:
  // What the tablebases say about the position on the board.
  enum TablebaseState : std::int32_t {
    TB_ENGINE_WINS = 0,
    TB_MATE_NEAR = 1,  // the engine loses, mate near
    TB_MATE_FAR = 2,   // the engine loses, mate far
    TB_DRAW = 3,
    TB_UNKNOWN = 4,
  };

  static constexpr std::int32_t NO_SCORE = 1000000;
  // Scores at or below this are mates against the engine.
  static constexpr std::int32_t MATED_SCORE_LIMIT = -31768;

  // Fields with their values after Reset. opponent_is_computer and contempt
  // survive Reset; Init sets them to false and 0.
  std::int32_t last_score = NO_SCORE;  // score of the previous search
  // The last score is a mate against the engine, lower than the one before.
  bool being_mated = false;
  std::int32_t moves_to_mate = -1;  // -1 when the last score is no mate against the engine
  std::int32_t searches_since_reset = 0;
  std::int32_t searches_since_offer = 1000;  // since the engine last offered a draw
  std::int32_t equal_streak = 0;             // scores exactly equal to the contempt
  std::int32_t small_score_streak = 0;       // scores of small magnitude
  std::int32_t losing_streak = 0;            // scores that count as lost (IsLosing)
  std::int32_t below_contempt_streak = 0;    // scores at least 15 below the contempt
  std::int32_t above_contempt_streak = 0;    // scores at least 15 above the contempt
  std::int32_t tablebase_state = TB_UNKNOWN;
  bool draw_offer_pending = false;  // an opponent's offer not answered yet
  bool opponent_is_computer = false;
  std::int32_t contempt = 0;

  // Full initialisation, once when the engine services are built.
  void Init();
  // New game or new position: every field but opponent_is_computer and
  // contempt takes its reset value.
  void Reset();
  // A changed contempt is stored and resets the advisor; an unchanged one
  // changes nothing.
  void SetContempt(std::int32_t value);

  // Accounts one finished search: the game's current position (the engine to
  // move, before its move is played) and the search's root score for the
  // engine. Probes the tablebases.
  void Update(const UserBoard& game, std::int32_t score);

  bool ShouldAcceptDraw() const;
  bool ShouldOfferDraw() const;
  bool ShouldResign() const;

  // Whether the score counts as lost in this position; lenient (higher
  // thresholds) while the opponent is not declared a computer.
  bool IsLosing(const BOARD& position, std::int32_t score) const;
  // |score| <= 17 with a queen on the board, <= 25 without.
  static bool IsSmallScore(const BOARD& position, std::int32_t score);
};

}  // namespace ZoraxEvaluation
