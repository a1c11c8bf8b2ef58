// The records of the two players of a game, and the process-wide defaults
// from which new records are made (the opponent's name and the ratings that
// the XBoard "name" and "rating" commands set carry over to later games).
#pragma once

#include <cstdint>
#include <string>

namespace ZoraxInterfaces {

struct PlayerInfo {
  PlayerInfo(std::string name, std::int32_t rating, bool played_by_engine, bool engine_moves)
      : name(std::move(name)),
        rating(rating),
        played_by_engine(played_by_engine),
        engine_moves(engine_moves) {}

  std::string name;
  std::int32_t rating;
  // The player is this engine.
  bool played_by_engine;
  // The engine moves for this side now; the game mode counts these.
  bool engine_moves;
};

// The default opponent: its name and rating, neither flag set.
PlayerInfo MakeOpponentPlayer();
// The engine: "Zorax" with the engine rating.
PlayerInfo MakeEnginePlayer(bool engine_moves);

// The defaults, each read and written under the defaults' own mutex. The
// default opponent name is "Incognito" and both ratings 0 until changed.
std::string GetDefaultPlayerName();
void SetDefaultPlayerName(const std::string& name);
void SetOpponentRating(std::int32_t rating);
void SetEngineRating(std::int32_t rating);
std::int32_t GetOpponentRating();
std::int32_t GetEngineRating();

}  // namespace ZoraxInterfaces
