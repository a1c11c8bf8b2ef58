/*
 * Turns the time-control commands into clock state on the shared GameContext. "level" and "tc"
 * build TimeControlPeriod lists and install them through SetClocks, "st" and "sd" set the per-move
 * limits, and "time" and "otim" overwrite one side's remaining time. The validating commands check
 * their arguments on the first Execute only and remember it in `checked`, so a later Execute
 * reuses what was accepted. Every period time passes PeriodMilliseconds on its way into the 32-bit
 * fields.
 */
#include "interfaces/commands/time_control_commands.h"

#include <limits>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/tokenized_line.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

constexpr std::int64_t MAX_PERIOD_MS = std::numeric_limits<std::int32_t>::max();

// Periods hold 32-bit milliseconds: a longer time is refused, never wrapped.
std::int32_t PeriodMilliseconds(std::int64_t ms, const std::string& command_text) {
  if (ms < 0 || ms > MAX_PERIOD_MS)
    throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, command_text);
  return static_cast<std::int32_t>(ms);
}

// Not exactly one of the two players is this engine: "time" and "otim" then
// go by the side to move.
struct not_exactly_one_player_is_played_by_engine {};

// The side whose clock "time" sets (the engine's); "otim" takes the other.
int EngineSide(const GameContext& context) {
  try {
    // When both or neither side is the engine, the thrown tag is caught at once and the side to
    // move is used instead; with both flags false, "time" sets the clock of the side to move.
    if (context.white_player.played_by_engine == context.black_player.played_by_engine)
      throw not_exactly_one_player_is_played_by_engine();
    return context.white_player.played_by_engine ? 0 : 1;
  } catch (const not_exactly_one_player_is_played_by_engine&) {
    return context.board.SideToMove();
  }
}

void SetRemainingTime(GameContext& context, int side, int centiseconds) {
  // Centiseconds become milliseconds in 64 bits: "time 6000" gives 60000 ms. Only remaining_ms
  // changes; the period, the moves to go and the timer stay as they were.
  context.clock.Clock(side).remaining_ms = std::int64_t{centiseconds} * 10;
  LogClockStatus(context);
}

}  // namespace

Command_SetTimeControl::~Command_SetTimeControl() = default;

std::int64_t ParseIncrementMilliseconds(const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return std::int64_t{StringToInt(text)} * 1000;
  const std::string whole = text.substr(0, dot);
  const std::string fraction = text.substr(dot + 1);
  if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string::npos)
    throw string_conversion_error();
  const std::int64_t seconds = StringToInt(whole);
  std::int64_t ms = 0;
  // The first three fraction digits, padded with zeros, give the milliseconds: "1.25" reads 2,
  // then 25, then 250, so the result is 1250; "0.1234" gives 123.
  for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  // "-0.5" is negative although its whole part is 0.
  const bool negative = !whole.empty() && whole[0] == '-';
  // The fraction takes the sign of the whole part: "-1.5" gives -1000 - 500 = -1500.
  return seconds * 1000 + (negative ? -ms : ms);
}

std::vector<TimeControlPeriod> ParseTimeControlPeriods(const std::string& spec,
                                                       const std::string& command_text) {
  // 1.-2.
  const std::vector<std::string> words = TokenizeLine(spec).tokens;
  // Each period needs exactly three words, so an empty spec or a count such as 4 or 5 is refused
  // as missing parameters.
  if (words.empty() || words.size() % 3 != 0)
    throw ErrorCommand(true, T::ERR_MISSING_PARAMETERS, command_text);
  // 3.-4.
  std::vector<TimeControlPeriod> periods;
  for (std::size_t i = 0; i < words.size(); i += 3) {
    TimeControlPeriod period;
    std::int64_t base_seconds = 0;
    std::int64_t increment_seconds = 0;
    try {
      period.moves = StringToInt(words[i]);
      base_seconds = ParseTimeControlBase(words[i + 1]);
      increment_seconds = StringToInt(words[i + 2]);
    } catch (const string_conversion_error&) {
      throw ErrorCommand(true, T::ERR_INTEGER_EXPECTED, command_text);
    }
    if (period.moves < 0 || base_seconds < 0 || increment_seconds < 0)
      throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, command_text);
    // A move count of 0 becomes -1, the TimeControlPeriod mark for a period that never ends.
    if (period.moves == 0) period.moves = -1;
    period.time_ms = PeriodMilliseconds(base_seconds * 1000, command_text);
    period.increment_ms = PeriodMilliseconds(increment_seconds * 1000, command_text);
    // Repeat 0 makes ChargeMove step on to the next period, so each period is played once: "40 5 0
    // 0 1:30 2" gives 40 moves in 300000 ms, then the rest of the game in 90000 ms plus 2000 ms
    // per move.
    period.repeat = 0;
    periods.push_back(period);
  }
  // 5.
  if (periods.back().moves != -1) throw ErrorCommand(true, T::ERR_LAST_TIME_CONTROL, command_text);
  return periods;
}

void LogClockStatus(const GameContext& context) {
  const int running = context.clock.Side();
  std::string text;
  for (int i = 0; i < 2; ++i) {
    const SideClock& clock = context.clock.Clock(i == 0 ? running : 1 - running);
    text += (i == 0 ? T::LOG_TIME_ACTIVE_SIDE : T::LOG_TIME_PASSIVE_SIDE) +
            ToString(clock.moves_to_go) + T::LOG_MILLISECONDS_LEFT + ToString(clock.remaining_ms) +
            T::LOG_OUT_OF_TIME + (clock.remaining_ms < 0 ? T::TEXT_TRUE : T::TEXT_FALSE) + "\n";
  }
  text += T::LOG_PLAYER1_BY_ENGINE +
          (context.white_player.played_by_engine ? T::TEXT_TRUE : T::TEXT_FALSE) +
          T::LOG_PLAYER2_BY_ENGINE +
          (context.black_player.played_by_engine ? T::TEXT_TRUE : T::TEXT_FALSE) + "\n";
  LogOnly(text);
}

void Command_Level::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    // Base time must be at least one second; 0 moves and a 0 increment are accepted.
    if (moves_per_control < 0 || base_seconds < 1 || increment_ms < 0)
      throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    checked = true;
  }
  // 2.
  TimeControlPeriod period;
  period.moves = moves_per_control == 0 ? -1 : moves_per_control;
  period.time_ms = PeriodMilliseconds(std::int64_t{base_seconds} * 1000, name);
  period.increment_ms = PeriodMilliseconds(increment_ms, name);
  // Repeat -1 restarts the same period when its moves run out: "level 40 5 0" adds 300000 ms every
  // 40 moves, and unused time carries over.
  period.repeat = -1;
  // 3.
  const SideClock clock({period});
  context.SetClocks(clock, clock);
  done = true;
}

void Command_Tc::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    // The words are split at "/" into white's and black's specs: "40 5 0 / 0 3 2" gives "40 5 0"
    // and "0 3 2". Without "/" the first spec serves both sides.
    const std::vector<std::string> words = TokenizeLine(spec).tokens;
    std::string first;
    std::string second;
    bool separated = false;
    for (const std::string& word : words) {
      if (word == "/") {
        // Two sides at most.
        if (separated) throw ErrorCommand(true, T::ERR_TOO_MANY_PARAMETERS, name);
        separated = true;
        continue;
      }
      std::string& side = separated ? second : first;
      side += (side.empty() ? "" : " ") + word;
    }
    // An empty side, as in "40 5 0 /", fails as missing parameters. Any throw here leaves checked
    // false, so the next Execute parses again.
    first_clock = SideClock(ParseTimeControlPeriods(first, name));
    two_clocks = separated;
    if (two_clocks) second_clock = SideClock(ParseTimeControlPeriods(second, name));
    checked = true;
  }
  // 2.
  context.SetClocks(first_clock, two_clocks ? second_clock : first_clock);
  done = true;
}

void Command_st::Execute(GameContext& context) {
  if (!checked) {
    if (seconds < 0) throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    checked = true;
  }
  context.move_time_limit = std::int64_t{seconds} * 1000;
  done = true;
}

void Command_sd::Execute(GameContext& context) {
  if (!checked) {
    if (depth < 0) throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    checked = true;
  }
  // The request narrows the limit to its 16-bit depth by clamping.
  context.depth_limit = depth;
  done = true;
}

void Command_Time::Execute(GameContext& context) {
  SetRemainingTime(context, EngineSide(context), centiseconds);
  done = true;
}

void Command_Otim::Execute(GameContext& context) {
  // The opponent is the side EngineSide did not pick, so when neither side is the engine, "otim"
  // sets the clock of the side not to move.
  SetRemainingTime(context, 1 - EngineSide(context), centiseconds);
  done = true;
}

}  // namespace ZoraxInterfaces
