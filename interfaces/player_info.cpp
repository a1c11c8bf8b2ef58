/*
 * Keeps the process-wide player defaults in one lazily built struct. They are served through small
 * functions that each take its mutex for one read, one write, or one record built from the
 * defaults. Each call locks on its own, so a name read and a rating read made in two calls may see
 * a change made between them.
 */
#include "interfaces/player_info.h"

#include <mutex>

#include "foundation/text_constants.h"

namespace ZoraxInterfaces {

namespace {

struct PlayerDefaults {
  // Guards the three values below.
  std::mutex mutex;
  std::string opponent_name = ZoraxTexts::PLAYER_INCOGNITO;
  std::int32_t opponent_rating = 0;
  std::int32_t engine_rating = 0;
};

// Built on first use (thread-safely) and destroyed at exit.
PlayerDefaults& Defaults() {
  static PlayerDefaults defaults;
  return defaults;
}

}  // namespace

PlayerInfo MakeOpponentPlayer() {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  // The record is built while the lock is held, so its name and rating come from the same moment.
  // The opponent is marked as neither the engine nor a side the engine moves for.
  return PlayerInfo(defaults.opponent_name, defaults.opponent_rating, false, false);
}

PlayerInfo MakeEnginePlayer(bool engine_moves) {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  return PlayerInfo(ZoraxTexts::ENGINE_NAME, defaults.engine_rating, true, engine_moves);
}

std::string GetDefaultPlayerName() {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  return defaults.opponent_name;
}

void SetDefaultPlayerName(const std::string& name) {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  defaults.opponent_name = name;
}

void SetOpponentRating(std::int32_t rating) {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  defaults.opponent_rating = rating;
}

void SetEngineRating(std::int32_t rating) {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  defaults.engine_rating = rating;
}

std::int32_t GetOpponentRating() {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  return defaults.opponent_rating;
}

std::int32_t GetEngineRating() {
  PlayerDefaults& defaults = Defaults();
  std::lock_guard<std::mutex> lock(defaults.mutex);
  return defaults.engine_rating;
}

}  // namespace ZoraxInterfaces
