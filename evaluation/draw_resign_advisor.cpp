#include "evaluation/draw_resign_advisor.h"

#include "bitbases/zorax_tablebases.h"
#include "board/board.h"
#include "board/user_board.h"
#include "evaluation/position_type.h"
#include "foundation/basic.h"

namespace ZoraxEvaluation {

namespace {

bool HasQueens(const BOARD& position) {
  return (position.sides[0].queens | position.sides[1].queens) != 0;
}

// Half-move clock bands of IsLosing, from the highest: clocks of at least
// `from` add `band` to the threshold.
struct ClockBand {
  int from;
  int band;
};
constexpr ClockBand kClockBands[] = {{85, -250}, {80, -200}, {75, -150}, {70, -100},
                                     {65, -70},  {60, -50},  {40, -40}};

// Clocks at or beyond this never count as lost: the fifty-move rule is near.
constexpr int kNoLossClock = 90;

int ClockBandOf(int clock) {
  for (const ClockBand& b : kClockBands) {
    if (clock >= b.from) return b.band;
  }
  return 0;
}

std::int32_t TablebaseStateOf(const BOARD& position) {
  std::int32_t tablebase_score = 0;
  if (ZoraxTablebases::ProbeTablebase(position, tablebase_score) != ZoraxTablebases::ptrSuccess) {
    return DrawResignAdvisor::TB_UNKNOWN;
  }
  if (tablebase_score == 0) return DrawResignAdvisor::TB_DRAW;
  if (tablebase_score > 0) return DrawResignAdvisor::TB_ENGINE_WINS;
  return ZoraxTablebases::ProbeTablebaseFarFromMate(position) ? DrawResignAdvisor::TB_MATE_FAR
                                                              : DrawResignAdvisor::TB_MATE_NEAR;
}

}  // namespace

void DrawResignAdvisor::Init() {
  Reset();
  opponent_is_computer = false;
  contempt = 0;
}

void DrawResignAdvisor::Reset() {
  last_score = NO_SCORE;
  being_mated = false;
  moves_to_mate = -1;
  searches_since_reset = 0;
  searches_since_offer = 1000;
  equal_streak = 0;
  small_score_streak = 0;
  losing_streak = 0;
  below_contempt_streak = 0;
  above_contempt_streak = 0;
  tablebase_state = TB_UNKNOWN;
  draw_offer_pending = false;
}

void DrawResignAdvisor::SetContempt(std::int32_t value) {
  if (value == contempt) return;
  contempt = value;
  Reset();
}

void DrawResignAdvisor::Update(const UserBoard& game, std::int32_t score) {
  const BOARD& position = game.CurrentBoard();
  // Compared in 64 bits: contempt +- 15 cannot overflow.
  const std::int64_t s = score;

  // 1. Counters.
  ++searches_since_reset;
  ++searches_since_offer;

  // 2. Mate against the engine.
  if (score <= MATED_SCORE_LIMIT) {
    being_mated = score < last_score;
    moves_to_mate = static_cast<std::int32_t>((s + 32766) / 2 + 1);
  } else {
    being_mated = false;
    moves_to_mate = -1;
  }

  // 3.-7. Streaks.
  below_contempt_streak = s <= std::int64_t{contempt} - 15 ? below_contempt_streak + 1 : 0;
  above_contempt_streak = s >= std::int64_t{contempt} + 15 ? above_contempt_streak + 1 : 0;
  equal_streak = score == contempt ? equal_streak + 1 : 0;
  small_score_streak = IsSmallScore(position, score) ? small_score_streak + 1 : 0;
  losing_streak = IsLosing(position, score) ? losing_streak + 1 : 0;

  // 8. What the tablebases know.
  tablebase_state = TablebaseStateOf(position);

  // 9.
  last_score = score;
}

bool DrawResignAdvisor::IsSmallScore(const BOARD& position, std::int32_t score) {
  const std::int32_t limit = HasQueens(position) ? 17 : 25;
  return score >= -limit && score <= limit;
}

bool DrawResignAdvisor::IsLosing(const BOARD& position, std::int32_t score) const {
  const bool lenient = !opponent_is_computer;

  // 1. Base threshold.
  int base = lenient ? -250 : -440;
  if (HasQueens(position)) base -= 70;

  // 2. Few men left.
  const int pawns = ZoraxBasic::PopCount(position.sides[0].pawns | position.sides[1].pawns);
  const int other_men = ZoraxBasic::PopCount(position.occupancy) - pawns;
  if (pawns <= 2 && other_men <= 8) base -= lenient ? 200 : 600;

  // 3. Half-move clock.
  const int clock = position.Current().half_move_clock;
  if (clock >= kNoLossClock) return false;
  int band = ClockBandOf(clock);

  // 4. Opposite-coloured bishops.
  if (ClassifyPosition(position, ptInvalid) == ptOppositeBishops) {
    base -= 400;
    band *= 2;
  }

  // 5.
  return score <= base + band;
}

bool DrawResignAdvisor::ShouldAcceptDraw() const {
  return losing_streak > 0 || equal_streak > 1 || below_contempt_streak > 5 ||
         (small_score_streak > 14 && above_contempt_streak < 7);
}

bool DrawResignAdvisor::ShouldOfferDraw() const {
  // 1. Never while winning by the tablebases, with an offer pending, right
  // after a reset, or too soon after an own offer to a human.
  if (tablebase_state == TB_ENGINE_WINS || draw_offer_pending || searches_since_reset < 2) {
    return false;
  }
  if (!opponent_is_computer && searches_since_offer < 8) return false;
  // 2.
  if (equal_streak > 1) return true;
  // 3.
  return small_score_streak >= 15 && above_contempt_streak < 7;
}

bool DrawResignAdvisor::ShouldResign() const {
  // 1. The tablebases decide alone.
  if (tablebase_state < TB_UNKNOWN) return tablebase_state == TB_MATE_NEAR;
  // 2. A mate close ahead.
  if (being_mated && moves_to_mate <= (opponent_is_computer ? 10 : 4)) return true;
  // 3. Against others, a distant mate is no reason to resign yet.
  if (!opponent_is_computer && moves_to_mate > 17) return false;
  // 4. Lost for long enough.
  return losing_streak >= (opponent_is_computer ? 5 : 6);
}

}  // namespace ZoraxEvaluation
