// Commands about names, ratings and liveness: "name", "rating", "id",
// "version", "ping".
#pragma once

#include <string>
#include <utility>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

class GameContext;
struct PlayerInfo;

// The opponent's name: for the current game's opponent when it still has the
// default name and the engine plays the other side, and for later games.
class Command_Name : public Command {
 public:
  Command_Name(std::string name, std::string text)
      : Command(std::move(name)), text(std::move(text)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

// The ratings of the engine and its opponent; negative ones are refused.
class Command_Rating : public Command {
 public:
  Command_Rating(std::string name, int engine_rating, int opponent_rating)
      : Command(std::move(name)), engine_rating(engine_rating), opponent_rating(opponent_rating) {}
  void Execute(GameContext& context) override;
  int EngineRating() const { return engine_rating; }
  int OpponentRating() const { return opponent_rating; }

 private:
  int engine_rating;
  int opponent_rating;
  bool checked = false;
};

// The active protocol's engine id, from which it builds the engine's name.
class Command_Id : public Command {
 public:
  Command_Id(std::string name, std::string text)
      : Command(std::move(name)), text(std::move(text)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

class Command_Version : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Answers "pong" and the word as typed, console and log, in every protocol.
class Command_Ping : public Command {
 public:
  Command_Ping(std::string name, std::string text)
      : Command(std::move(name)), text(std::move(text)) {}
  void Execute(GameContext& context) override;
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

// Thrown by FindEngineAndStandardOpponent.
class no_match_engine_vs_standard_opponent {};

// The pair (engine record, opponent record) when exactly one record is the
// engine's and the other carries the default opponent name; throws
// no_match_engine_vs_standard_opponent otherwise.
std::pair<PlayerInfo*, PlayerInfo*> FindEngineAndStandardOpponent(GameContext& context);

}  // namespace ZoraxInterfaces
