/*
 * Applies the identity commands. Name and rating change the current game's engine and
 * default-named opponent when such a pair exists, and always change the stored defaults; id,
 * version and ping go through the protocol or straight to output.
 */
#include "interfaces/commands/identity_commands.h"

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

// Finds one side played by the engine and the other still bearing the default name; e.g. engine
// white and black with the default name gives {white, black}. Any other pairing throws.
std::pair<PlayerInfo*, PlayerInfo*> FindEngineAndStandardOpponent(GameContext& context) {
  PlayerInfo* white = &context.white_player;
  PlayerInfo* black = &context.black_player;
  if (white->played_by_engine == black->played_by_engine)
    throw no_match_engine_vs_standard_opponent();
  PlayerInfo* engine = white->played_by_engine ? white : black;
  PlayerInfo* opponent = white->played_by_engine ? black : white;
  if (opponent->name != GetDefaultPlayerName()) throw no_match_engine_vs_standard_opponent();
  return {engine, opponent};
}

void Command_Name::Execute(GameContext& context) {
  // 1.
  try {
    // The match compares against the old default, so the game is changed before
    // SetDefaultPlayerName; in the other order the opponent would no longer match.
    FindEngineAndStandardOpponent(context).second->name = text;
  } catch (const no_match_engine_vs_standard_opponent&) {
  }
  // 2.
  SetDefaultPlayerName(text);
  done = true;
}

void Command_Rating::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    if (engine_rating < 0 || opponent_rating < 0)
      throw ErrorCommand(true, ZoraxTexts::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    checked = true;
  }
  // 2.
  try {
    const auto players = FindEngineAndStandardOpponent(context);
    players.first->rating = engine_rating;
    players.second->rating = opponent_rating;
  } catch (const no_match_engine_vs_standard_opponent&) {
  }
  // 3.
  SetEngineRating(engine_rating);
  SetOpponentRating(opponent_rating);
  done = true;
}

void Command_Id::Execute(GameContext& context) {
  context.GetProtocol().engine_id = text;
  done = true;
}

void Command_Version::Execute(GameContext& context) {
  context.GetProtocol().PrintVersion();
  done = true;
}

void Command_Ping::Execute(GameContext&) {
  Print(ZoraxTexts::XB_PONG, " ", text, "\n");
  done = true;
}

}  // namespace ZoraxInterfaces
