/*
 * Turns engine events into text for a person at a terminal: replies are whole sentences, the
 * prompt shows the side to move and the move number, and search progress is written so that each
 * thinking line replaces the open depth line. Several outputs hold the output lock and send pieces
 * with PrintPiece. A scoped PrintSwitchOverride steers each piece to the console only or to the
 * log only. PrintDepthStart leaves the console line without a newline, and the next PrintThinking
 * returns to its start with a carriage return, while the log gets a complete line for each. Mate
 * scores are rendered by ScoreText.
 */
#include "interfaces/protocols/console_protocol.h"

#include <cstdlib>

#include "board/edit_board.h"
#include "board/game_state.h"
#include "board/game_tags.h"
#include "board/user_board.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "interfaces/player_info.h"
#include "search/search_info.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SearchInfo;
namespace T = ZoraxTexts;

namespace {
// Appended, log only, after a depth line, so the log shows which text the console did not get.
const std::string NOT_SENT = std::string(" (") + T::LOG_NOT_SENT_TO_XBOARD + ")";
// Largest magnitude shown as centipawns; ScoreText reads anything beyond it as a distance to mate.
constexpr int LAST_CENTIPAWN_SCORE = 31767;
// PrintThinking adds a knodes line only when the first node count exceeds this.
constexpr std::uint64_t NODE_LINE_THRESHOLD = 100000;
}  // namespace

std::string ScoreText(int score) {
  const int magnitude = std::abs(score);
  if (magnitude <= LAST_CENTIPAWN_SCORE) return std::to_string(score);
  // Moves to mate from the distance to 32766, two plies a move: 32765 gives 1/2+1 = 1, so "#1";
  // -32764 gives 2/2+1 = 2, so "-#2"; the smallest mate magnitude 31768 gives 998/2+1 = 500, so
  // "#500".
  return std::string(score < 0 ? "-" : "") + "#" + std::to_string((32766 - magnitude) / 2 + 1);
}

ConsoleProtocol::~ConsoleProtocol() = default;

void ConsoleProtocol::OnInstall() {
  Print(Greeting(), "\n");
}

void ConsoleProtocol::PrintHint(const std::string& move_text) {
  // An empty move text means there is no legal move, so the reply is a sentence instead of a
  // suggestion.
  if (move_text.empty())
    Print(T::MSG_HINT_NO_LEGAL_MOVE, "\n");
  else
    Print(T::MSG_SUGGESTS, " ", move_text, "\n");
}

void ConsoleProtocol::PrintEngineMove(const std::string& move_text) {
  Print(T::MSG_PLAYED, ": ", move_text, "\n");
}

// The console reports the result whatever the mode; the XBoard protocol is the one that stays
// silent in force and analyze mode.
void ConsoleProtocol::PrintGameResult(int result, int reason, int) {
  Print("game over", ": ", ResultText(result), " (", ResultReasonText(result, reason), ")\n");
}

void ConsoleProtocol::PrintPredictedMoveMade(const std::string& move_text) {
  Print(T::MSG_PREDICTED_MOVE_MADE, " (", move_text, ")\n");
}

void ConsoleProtocol::PrintCommandIgnored(const std::string& reason) {
  Print(T::MSG_COMMAND_IGNORED, " (", reason, ")\n");
}

void ConsoleProtocol::PrintEditModeAborted() {
  Print(T::MSG_EDIT_MODE_ABORTED, "\n");
}

void ConsoleProtocol::PrintPrompt(const UserBoard& game) {
  // Held over the whole prompt so that its pieces go out together.
  OutputLock lock;
  {
    // A space and a carriage return to the console only, so the prompt starts at the beginning of
    // the terminal line; the log never sees them, and the override ends before the prompt text,
    // which goes to both.
    PrintSwitchOverride console_only(PrintSwitchOverride::LOGFILE, false);
    PrintPiece(" \r");
  }
  // Full-move number from plies: start offset plus moves played, halved, plus one; e.g. offset 0
  // and 3 moves played give 3/2+1 = 2, with Black to move.
  const int move_number =
      (game.StartPlyOffset() + static_cast<int>(game.PlayedMoves().size())) / 2 + 1;
  PrintPiece(game.SideToMove() == 0 ? "White" : "Black");
  PrintPiece(" ");
  PrintPiece(move_number);
  PrintPiece("> ");
  // The prompt ends without a newline; this records that the terminal line is still open.
  prompt_line_open = true;
}

void ConsoleProtocol::Acknowledge() {
  Print(T::MSG_OK, ".\n");
}

void ConsoleProtocol::PrintSearchStatus(const SearchInfo* info) {
  // Without a running search there is nothing to report, so the request is answered as an ignored
  // command.
  if (info == nullptr)
    PrintCommandIgnored(T::ERR_NO_SEARCH_RUNNING);
  else
    BasicProtocol::PrintSearchStatus(info);
}

void ConsoleProtocol::OnNewBestMove(const std::string& move_text) {
  OutputLock lock;
  // With posting on, the new move is shown on the console after the open depth line without a
  // newline; the log gets its own full line below instead.
  if (Post()) {
    PrintSwitchOverride console_only(PrintSwitchOverride::LOGFILE, false);
    PrintPiece("!? ");
    PrintPiece(move_text);
    PrintPiece(" ");
  }
  LogOnly("New move found: " + move_text + "\n");
}

void ConsoleProtocol::OnSearchInstability() {
  Print("#warning: Search instability found!\n");
}

void ConsoleProtocol::PrintSearchStatistics(const SearchInfo& info) {
  WriteSearchStatistics(info, true);
}

void ConsoleProtocol::PrintCores(int cores) {
  // Zero stands for no limit on the number of cores.
  if (cores == 0)
    Print("Search will use all available cores\n");
  else
    Print("Search will use up to ", cores, " cores\n");
}

void ConsoleProtocol::AcceptDraw() {
  Print(T::MSG_ACCEPTS_DRAW_OFFER, "\n");
}

void ConsoleProtocol::Resign() {
  Print(T::MSG_RESIGNS, "\n");
}

void ConsoleProtocol::OfferDraw() {
  Print(T::MSG_OFFERS_DRAW, "\n");
}

void ConsoleProtocol::DisplayBoard(const UserBoard& game) {
  game.Print(false);
}

void ConsoleProtocol::DisplayEditBoard(EditBoard& edit_board) {
  edit_board.Print(true);
}

void ConsoleProtocol::DisplayGameInformation(const GameTags& tags) {
  OutputLock lock;
  tags.Print();
}

void ConsoleProtocol::TellUser(const std::string& text) {
  Print(text, "\n");
}

void ConsoleProtocol::PrintEditPrompt(const UserBoard&) {
  Print("edit mode> ");
}

void ConsoleProtocol::PrintThinking(const SearchInfo& info) {
  const std::vector<std::uint64_t>& counts = info.GetNodeCounts();
  const std::uint64_t nodes = counts.empty() ? 0 : counts[0];
  // Held from the carriage return to the knodes line so that the depth line is rewritten in one
  // piece.
  OutputLock lock;
  // 1. Back to the start of the open depth line.
  {
    // Console only: the log's depth line was already ended with a newline in PrintDepthStart, so
    // only the terminal needs to return to the line start.
    PrintSwitchOverride console_only(PrintSwitchOverride::LOGFILE, false);
    PrintPiece("\r");
  }
  // 2.
  PrintPiece(T::MSG_DEPTH);
  PrintPiece(": ");
  PrintPiece(info.GetDepth());
  PrintPiece(". ");
  PrintPiece(info.GetPrincipalVariationText());
  PrintPiece(" (");
  PrintPiece(ScoreText(info.GetScore()));
  PrintPiece(")\n");
  // 3.
  if (nodes > NODE_LINE_THRESHOLD) {
    PrintPiece(nodes / 1000);
    PrintPiece(" knodes searched\n");
  }
}

void ConsoleProtocol::PrintDepthStart(int depth) {
  OutputLock lock;
  PrintPiece(T::MSG_DEPTH);
  PrintPiece(": ");
  PrintPiece(depth);
  PrintPiece(".");
  // From here to the end of the scope, output goes to the log only: the log line is completed with
  // the note and a newline, while the console line stays open for PrintThinking's carriage return.
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  PrintPiece(NOT_SENT + "\n");
}

std::string ConsoleProtocol::Greeting() {
  static const std::string* const GREETINGS[] = {&T::GREETING_HALLO,      &T::GREETING_GUTEN_TAG,
                                                 &T::GREETING_WELCOME,    &T::GREETING_WELCOMES_YOU,
                                                 &T::GREETING_IST_BEREIT, &T::GREETING_AVE};
  // std::rand() % 6 yields an index from 0 to 5, matching the six entries.
  std::string text = *GREETINGS[std::rand() % 6];
  const std::string opponent = GetDefaultPlayerName();
  // The opponent's name is added unless it is the incognito placeholder.
  if (opponent != T::PLAYER_INCOGNITO) text += ", " + opponent;
  return text + "!";
}

}  // namespace ZoraxInterfaces
