#include "interfaces/commands/result_commands.h"

#include <cctype>

#include "board/game_state.h"
#include "foundation/exceptions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

// Words looked for in the comment of a result line ("mutal" as front ends
// misspell it).
const std::string COMMENT_AGREE = "agree";
const std::string COMMENT_MUTAL = "mutal";
const std::string COMMENT_TIME = "time";
const std::string COMMENT_RESIGN = "resign";

// A comment whose closing brace stands further than this after the opening
// one is not read.
constexpr std::size_t MAX_COMMENT_SPAN = 511;

// 0 for a word that names no result.
std::int32_t ResultOfWord(const std::string& word) {
  if (word == T::RESULT_WHITE_WINS) return grWhiteWins;
  if (word == T::RESULT_BLACK_WINS) return grBlackWins;
  if (word == T::RESULT_DRAW) return grDraw;
  if (word == T::RESULT_UNDECIDED) return grUndecided;
  return grNotOver;
}

// The lowered text between the first "{" and the first "}" after it; empty
// when either is missing or the span is too long.
std::string CommentOf(const std::string& line) {
  const std::size_t open = line.find('{');
  if (open == std::string::npos) return "";
  const std::size_t close = line.find('}', open + 1);
  if (close == std::string::npos || close - open > MAX_COMMENT_SPAN) return "";
  std::string comment = line.substr(open + 1, close - open - 1);
  for (char& c : comment) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return comment;
}

bool Contains(const std::string& text, const std::string& word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

std::int32_t ResultReasonOf(std::int32_t result, const std::string& line) {
  if (result == grUndecided) return rrAborted;
  const std::string comment = CommentOf(line);
  if (result == grDraw && (Contains(comment, COMMENT_AGREE) || Contains(comment, COMMENT_MUTAL)))
    return rrMutualAgreement;
  if (Contains(comment, COMMENT_TIME)) return rrLostOnTime;
  if (Contains(comment, COMMENT_RESIGN)) return rrResignation;
  return rrUnknown;
}

void Command_Result::Execute(GameContext& context) {
  // 1. Refused before a running search is touched.
  if (!checked) {
    result = ResultOfWord(result_text);
    if (result == grNotOver) throw ErrorCommand(true, T::ERR_INVALID_ARGUMENTS, name);
    checked = true;
  }
  // 2.
  abort_if_searching(context, true);
  // 3.
  context.clock.Stop();
  context.mode = FORCE;
  context.white_player.engine_moves = false;
  context.black_player.engine_moves = false;
  // 4.-5. A game that is over keeps its own result.
  if (context.board.IsGameOver())
    context.GetProtocol().PrintCommandIgnored(T::ERR_GAME_OVER);
  else
    context.board.CurrentState() = GameState{result, ResultReasonOf(result, name)};
  // 6.
  done = true;
}

void Command_Draw::Execute(GameContext& context) {
  ZoraxEvaluation::DrawResignAdvisor& advisor = context.GetDrawResignAdvisor();
  // 1.
  if (!checked) {
    if (context.board.IsGameOver()) throw ErrorCommand(true, T::ERR_GAME_OVER, name);
    if (context.mode != PLAY) throw ErrorCommand(true, T::ERR_COMMAND_NOT_LEGAL_NOW, name);
    checked = true;
  }
  // 2.-4. A running search goes on.
  context.GetProtocol().PrintDrawOfferPending(advisor.opponent_is_computer);
  advisor.draw_offer_pending = true;
  done = true;
}

}  // namespace ZoraxInterfaces
