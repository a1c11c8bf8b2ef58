/*
 * Implements what the console and XBoard protocols share. This covers the search reports, the
 * status and statistics lines, the help screens, the version, personality and engine-name texts,
 * and the turning of an input line into a command. Search reports take the output lock and use a
 * print-switch override so that thinking output reaches standard output only while post is on. The
 * engine's displayed name comes from engine_id when it carries the "##" prefix, and otherwise from
 * the built-in name.
 */
#include "interfaces/protocols/basic_protocol.h"

#include "board/user_board.h"
#include "evaluation/personality.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/command_factory.h"
#include "interfaces/commands/play_control_commands.h"
#include "interfaces/help_screens/help_tables.h"
#include "interfaces/tokenized_line.h"
#include "search/search_info.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SearchInfo;

namespace {

// Appended to log-only reports, so the log shows which texts never reached standard output.
const std::string NOT_SENT = std::string(" (") + ZoraxTexts::LOG_NOT_SENT_TO_XBOARD + ")";

// Who wrote the program; names no person.
const char* const AUTHORSHIP = "Written by the Zorax developers.";

// The "##" prefix of an engine id that names the engine.
bool IdNamesEngine(const std::string& id) {
  // Requiring size > 2 demands at least one character after the prefix. So "##" alone does not
  // name the engine, and substr(2) is never empty.
  return id.size() > 2 && StartsWith(id, "##");
}

std::uint64_t TotalNodes(const SearchInfo& info) {
  const std::vector<std::uint64_t>& counts = info.GetNodeCounts();
  // The first node count is taken as the total; an empty list gives 0.
  return counts.empty() ? 0 : counts[0];
}

}  // namespace

BasicProtocol::BasicProtocol(bool post_) : post(post_) {}

BasicProtocol::~BasicProtocol() = default;

void BasicProtocol::InheritSettings(const BasicProtocol& previous) {
  personality = previous.personality;
  engine_id = previous.engine_id;
}

void BasicProtocol::PrintLine(const std::string& text) {
  Print(text, "\n");
}

void BasicProtocol::PrintSearchStatus(const SearchInfo* info) {
  if (info == nullptr) {
    Print("stat01: 0 0 0 0 0\n");
    return;
  }
  // Elapsed hundredths of a second; for example, 1234 ms gives 123 because integer division drops
  // the rest.
  const std::int64_t hundredths = MillisecondsBetween(info->GetStartTime(), TimePoint::Now()) / 10;
  // A search of a finished game has no root move to name.
  std::string current;
  if (info->GetNumberOfRootMoves() > 0) current = info->GetCurrentMove()->text;
  // The fields, in order: hundredths, nodes, depth, GetMovesLeft() - 1, the root-move count, and
  // the current move, which is empty after a finished game.
  Print("stat01: ", hundredths, " ", TotalNodes(*info), " ", info->GetDepth(), " ",
        info->GetMovesLeft() - 1, " ", info->GetNumberOfRootMoves(), " ", current, "\n");
}

void BasicProtocol::OnIterationFinished(const SearchInfo& info) {
  OutputLock lock;
  // Post is read once under the lock, so the override and the log-only marker agree even if "post"
  // or "nopost" arrives meanwhile.
  const bool show = Post();
  PrintSwitchOverride to_stdout(PrintSwitchOverride::STDOUT, show);
  PrintThinking(info);
  // When not posting, the thinking line went to the log alone, so the log also gets the not-sent
  // marker.
  if (!show) PrintPiece(NOT_SENT + "\n");
}

void BasicProtocol::OnNewDepth(int depth) {
  OutputLock lock;
  PrintSwitchOverride to_stdout(PrintSwitchOverride::STDOUT, Post());
  PrintDepthStart(depth);
}

void BasicProtocol::OnNewBestMove(const std::string& move_text) {
  PrintLogOnlyMessage("New pv-move candidate found: ", move_text, NOT_SENT, "\n");
}

void BasicProtocol::OnSearchInstability() {
  LogOnly("Search instability found!");
}

void BasicProtocol::PrintSearchStatistics(const SearchInfo& info) {
  WriteSearchStatistics(info, false);
}

void BasicProtocol::WriteSearchStatistics(const SearchInfo& info, bool to_console) {
  const std::int64_t elapsed = info.GetElapsedMilliseconds();
  const std::uint64_t nodes = TotalNodes(info);
  // Nodes per millisecond equal thousands of nodes per second, hence the knps label. For example,
  // 500000 nodes in 250 ms give 2000.
  const double speed = static_cast<double>(nodes) / static_cast<double>(elapsed);
  OutputLock lock;
  // Standard output gets the report only when the caller asks for it and the log file's own switch
  // allows it. PrintSearchStatistics passes false, so its report stays in the log.
  PrintSwitchOverride to_stdout(PrintSwitchOverride::STDOUT, to_console && logfile.PrintToStdout());
  PrintPiece("time: ");
  PrintPiece(FormatDuration(elapsed * 1000000));
  PrintPiece(" (");
  // Integer division: 12345 nodes print as 12 knodes.
  PrintPiece(nodes / 1000);
  PrintPiece(" knodes, ");
  PrintPiece(speed);
  PrintPiece(" knps)\n");
}

void BasicProtocol::PrintCores(int cores) {
  if (cores == 0)
    PrintLogOnlyMessage("Search will use all available cores", NOT_SENT, "\n");
  else
    PrintLogOnlyMessage("Search will use up to ", cores, " cores", NOT_SENT, "\n");
}

void BasicProtocol::RejectDraw(bool opponent_is_computer) {
  if (!opponent_is_computer)
    TellUser(GetEngineName() + " rejects the draw offer and wants to play on.");
}

void BasicProtocol::PrintDrawOfferPending(bool opponent_is_computer) {
  if (!opponent_is_computer)
    TellUser(GetEngineName() +
             " is thinking about the draw offer and will decide after the next move.");
}

void BasicProtocol::PrintHelp(ZoraxHelpScreen::PauseRule rule) {
  ZoraxHelpScreen::GetHelpScreen().Print(rule);
}

void BasicProtocol::PrintStartupHelp() {
  ZoraxHelpScreen::GetStartupHelpScreen().Print(ZoraxHelpScreen::PauseRule::may_pause);
}

void BasicProtocol::PrintEditModeHelp() {
  ZoraxHelpScreen::GetEditModeHelpScreen().Print(ZoraxHelpScreen::PauseRule::may_pause);
}

void BasicProtocol::PrintVersion() {
  PrintConsoleOnlyMessage(ZoraxTexts::ENGINE_FULL_NAME, " (", __DATE__, ", ", __TIME__, ")\n",
                          ZoraxTexts::BUILD_REPORT, "\n", AUTHORSHIP, "\n");
}

void BasicProtocol::PrintBoard(const UserBoard& game, bool with_details) {
  game.Print(with_details);
}

void BasicProtocol::PrintPersonality() {
  Print("Personality: ", ZoraxEvaluation::PersonalityName(personality), " (",
        static_cast<int>(personality), ")\n");
}

std::string BasicProtocol::GetEngineName() const {
  if (IdNamesEngine(engine_id)) return engine_id.substr(2);
  return ZoraxTexts::ENGINE_NAME;
}

std::string BasicProtocol::GetQuotedEngineName() const {
  std::string name = "\"";
  if (IdNamesEngine(engine_id)) {
    name += engine_id.substr(2);
  } else {
    // A nonzero personality puts its name in front, and a non-empty id follows the built-in name.
    // With personality 0 and no id, the result is just the built-in name in quotes.
    if (personality != 0) name += ZoraxEvaluation::PersonalityName(personality) + " ";
    name += ZoraxTexts::ENGINE_NAME;
    if (!engine_id.empty()) name += " " + engine_id;
  }
  return name + "\"";
}

std::unique_ptr<Command> BasicProtocol::CreateCommand(const TokenizedLine& line) {
  return CreateCommandFromTable(line, *this);
}

std::unique_ptr<Command> BasicProtocol::ReadCommand(const std::string& line) {
  try {
    // 1.
    const TokenizedLine tokenized = TokenizeLine(line);
    // 2.
    if (tokenized.tokens.empty()) {
      // A line with no tokens gets the protocol's acknowledgement and a command that does nothing
      // but carries the line.
      Acknowledge();
      return std::make_unique<Command_DoNothing>(line);
    }
    // 3.
    return CreateCommand(tokenized);
  } catch (const ZoraxUtils::tokenize_exception&) {
    // Only tokenizer failures are turned into the ErrorCommand reply carrying the line. Exceptions
    // thrown by CreateCommand pass through this catch unchanged.
    throw ErrorCommand(true, ZoraxTexts::ERR_TOKENIZE_INPUT, line);
  }
}

}  // namespace ZoraxInterfaces
