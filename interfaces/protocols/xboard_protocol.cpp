/*
 * Implements the output for an XBoard front end: moves, results, hints and thinking lines use the
 * protocol's words, while texts meant for a person go to the log only, tagged with NOT_SENT.
 * BasicXBoardProtocol holds what both versions share. Version 1's OnInstall sets raw standard
 * input and ignores the interrupt and termination signals. Version 2 first runs that, then
 * announces its feature list ending with done=1. XBoardScore maps internal mate scores onto the
 * protocol's large-number convention.
 */
#include "interfaces/protocols/xboard_protocol.h"

#include <csignal>
#include <cstdlib>

#include "board/edit_board.h"
#include "board/game_state.h"
#include "board/game_tags.h"
#include "board/user_board.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "search/search_info.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SearchInfo;
namespace T = ZoraxTexts;

namespace {
// Appended to log-only messages so the log shows which texts the front end never received.
const std::string NOT_SENT = std::string(" (") + T::LOG_NOT_SENT_TO_XBOARD + ")";
// Smallest magnitude read as a mate; it is one above the console's last centipawn score, so both
// protocols split scores at the same point.
constexpr int FIRST_MATE_MAGNITUDE = 31768;

// A string value of the feature list, in the double quotes the protocol requires.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}
}  // namespace

int XBoardScore(int score) {
  const int magnitude = std::abs(score);
  if (magnitude < FIRST_MATE_MAGNITUDE) return score;
  // e.g. 32765 gives 0 moves and 100001; -32764 gives 1 move and -100002; anything below 31768 in
  // magnitude passes unchanged.
  const int moves = (32766 - magnitude) / 2;
  return score > 0 ? 100001 + moves : -100001 - moves;
}

BasicXBoardProtocol::~BasicXBoardProtocol() = default;

void BasicXBoardProtocol::PrintHint(const std::string& move_text) {
  // No hint line at all when there is no move.
  if (!move_text.empty()) Print(T::XB_HINT, ": ", move_text, "\n");
}

void BasicXBoardProtocol::PrintEngineMove(const std::string& move_text) {
  Print(T::XB_MOVE, " ", move_text, "\n");
}

void BasicXBoardProtocol::PrintGameResult(int result, int reason, int mode) {
  if (mode == FORCE || mode == ANALYZE) return;
  Print(ResultText(result), " {", ResultReasonText(result, reason), "}\n");
}

void BasicXBoardProtocol::PrintPredictedMoveMade(const std::string& move_text) {
  PrintLogOnlyMessage(T::MSG_PREDICTED_MOVE_MADE, " (", move_text, ")", NOT_SENT, "\n");
}

void BasicXBoardProtocol::PrintCommandIgnored(const std::string& reason) {
  PrintLogOnlyMessage(T::MSG_COMMAND_IGNORED, " (", reason, ")", NOT_SENT, "\n");
}

void BasicXBoardProtocol::AcceptDraw() {
  Print(T::XB_OFFER_DRAW, "\n");
}

void BasicXBoardProtocol::Resign() {
  Print(T::XB_RESIGN, "\n");
}

void BasicXBoardProtocol::OfferDraw() {
  Print(T::XB_OFFER_DRAW, "\n");
}

void BasicXBoardProtocol::DisplayBoard(const UserBoard& game) {
  OutputLock lock;
  // The board is written to the log only, because standard output carries protocol text for the
  // front end.
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  game.Print(true);
}

void BasicXBoardProtocol::DisplayEditBoard(EditBoard& edit_board) {
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  edit_board.Print(true);
}

void BasicXBoardProtocol::DisplayGameInformation(const GameTags& tags) {
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  tags.Print();
}

void BasicXBoardProtocol::TellUser(const std::string& text) {
  // The protocol reads one command per line, so embedded newlines become tabs to keep the message
  // on a single line.
  Print(T::XB_TELLUSER, " ", ReplaceChar(text, '\n', '\t'), "\n");
}

void BasicXBoardProtocol::PrintThinking(const SearchInfo& info) {
  // 1.
  const std::int64_t hundredths = MillisecondsBetween(info.GetStartTime(), TimePoint::Now()) / 10;
  const std::vector<std::uint64_t>& counts = info.GetNodeCounts();
  // The first node count, or 0 before any count exists.
  const std::uint64_t nodes = counts.empty() ? 0 : counts[0];
  const int score = XBoardScore(info.GetScore());
  // 2.
  Print(info.GetDepth(), " ", score, " ", hundredths, " ", nodes, " ",
        info.GetPrincipalVariationText(), "\n");
}

XBoardProtocol_1::~XBoardProtocol_1() = default;

void XBoardProtocol_1::OnInstall() {
  SetStdinRawMode();
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
}

XBoardProtocol_2::~XBoardProtocol_2() = default;

void XBoardProtocol_2::OnInstall() {
  // Version 1's setup runs first, then the feature list.
  XBoardProtocol_1::OnInstall();
  // Held over all features so that no other output lands inside the list.
  OutputLock lock;
  SendFeature(T::XB_ANALYZE, "1");
  SendFeature(T::XB_COLORS, "0");
  SendFeature(T::XB_DRAW, "1");
  SendFeature(T::XB_ICS, "0");
  SendFeature(T::XB_MYNAME, GetQuotedEngineName());
  SendFeature(T::XB_NAME, "1");
  SendFeature(T::XB_PAUSE, "0");
  SendFeature(T::XB_PING, "1");
  SendFeature(T::XB_PLAYOTHER, "1");
  SendFeature(T::XB_RESUME, "0");
  SendFeature(T::XB_REUSE, "1");
  SendFeature(T::XB_SAN, "1");
  SendFeature(T::XB_SETBOARD, "1");
  SendFeature(T::XB_SIGINT, "0");
  SendFeature(T::XB_SIGTERM, "0");
  SendFeature(T::XB_SMP, "1");
  SendFeature(T::XB_TIME, "0");
  SendFeature(T::XB_USERMOVE, "1");
  SendFeature(T::XB_VARIANTS, Quoted(T::XB_NORMAL));
  // done=1 comes last because it marks the end of the feature list.
  SendFeature(T::XB_DONE, "1");
}

void SendFeature(const std::string& name, const std::string& value) {
  Print(T::XB_FEATURE, " ", name, "=", value, "\n");
}

}  // namespace ZoraxInterfaces
