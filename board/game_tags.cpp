/*
 * Holds the PGN tags as ready-made strings. The constructor sets the placeholder values, each
 * setter formats its numbers into the text of one tag, and Print writes seven of the tags as tag
 * lines.
 */
#include "board/game_tags.h"

#include <utility>

#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace {

// The number in decimal, padded with leading zeros to at least width digits;
// -1 gives width question marks.
std::string DatePart(std::int32_t value, std::size_t width) {
  if (value == -1) return std::string(width, '?');
  std::string digits = ToString(value);
  // Padding only lengthens: month 3 at width 2 gives "03", while a number with more digits than
  // width is kept whole.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

GameTags::GameTags()
    : event("?"),
      site("?"),
      date("????.??.??"),
      round("-"),
      white("?"),
      black("?"),
      time_control("?") {}

void GameTags::SetDate(std::int32_t year, std::int32_t month, std::int32_t day) {
  date = DatePart(year, 4) + "." + DatePart(month, 2) + "." + DatePart(day, 2);
}

void GameTags::SetRound(std::int32_t n) {
  round = ToString(n);
}

void GameTags::AppendSubRound(std::int32_t n) {
  // Appends to whatever round holds: SetRound(3) followed by AppendSubRound(2) gives "3.2".
  round += "." + ToString(n);
}

void GameTags::SetTimeControl(std::int32_t seconds) {
  time_control = ToString(seconds);
}

void GameTags::SetTimeControlMovesInTime(std::int32_t moves, std::int32_t seconds) {
  // Written as moves/seconds, e.g. 40 and 7200 give "40/7200"; SetTimeControlWithIncrement gives
  // "300+2" for 300 and 2.
  time_control = ToString(moves) + "/" + ToString(seconds);
}

void GameTags::SetTimeControlWithIncrement(std::int32_t seconds, std::int32_t increment) {
  time_control = ToString(seconds) + "+" + ToString(increment);
}

void GameTags::Print() const {
  // The pairs hold references to the tag names and to the member strings, so no string is copied;
  // the array order is the order of the printed lines.
  const std::pair<const std::string&, const std::string&> tags[] = {
      {ZoraxTexts::TAG_EVENT, event},
      {ZoraxTexts::TAG_SITE, site},
      {ZoraxTexts::TAG_DATE, date},
      {ZoraxTexts::TAG_ROUND, round},
      {ZoraxTexts::TAG_WHITE, white},
      {ZoraxTexts::TAG_BLACK, black},
      {ZoraxTexts::TAG_TIME_CONTROL, time_control}};
  for (const auto& tag : tags) {
    PrintPiece(tag.first);
    PrintPiece('\t');
    PrintPiece('"');
    PrintPiece(tag.second);
    PrintPiece('"');
    PrintPiece('\n');
  }
}
