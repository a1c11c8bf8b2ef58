// The PGN tags that the game record reads and writes besides the result.
#pragma once

#include <cstdint>
#include <string>

class GameTags {
 public:
  // Every tag at its default: "?" but Date "????.??.??", Round "-" and an empty FEN.
  GameTags();

  // -1 stands for an unknown part: the year prints as "????", month and day as "??".
  void SetDate(std::int32_t year, std::int32_t month, std::int32_t day);
  void SetRound(std::int32_t n);
  // Round becomes round + "." + n.
  void AppendSubRound(std::int32_t n);
  void SetTimeControl(std::int32_t seconds);
  void SetTimeControlMovesInTime(std::int32_t moves, std::int32_t seconds);
  void SetTimeControlWithIncrement(std::int32_t seconds, std::int32_t increment);

  // Seven lines (every tag but FEN): name, tab, the value in double quotes. Goes to standard
  // output and the log as the output switches say; the caller holds the output lock and
  // flushes.
  void Print() const;

  std::string event;
  std::string site;
  std::string date;
  std::string round;
  std::string white;
  std::string black;
  std::string time_control;
  std::string fen;
};
