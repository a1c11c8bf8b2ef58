/*
 * Drives the running program. Run repeats one pass of read, parse and execute; an error reply or a
 * search request ends the pass and the loop starts over. A search request arrives as an exception,
 * so Run stores its request and game and starts the search at the top of the next pass, with the
 * command stack unwound. During the search, PollInput drains both queues without blocking. A line
 * is parsed only when no command waits, and a command stays at the head until it reports itself
 * done.
 */
#include "interfaces/user_interface.h"

#include <cstdlib>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/control_flow.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/search_requests.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;
using ZoraxSearch::SearchRequest;
namespace T = ZoraxTexts;

namespace {
constexpr int COMPATIBILITY_POLL_MS = 125;
}  // namespace

UserInterface::UserInterface(std::unique_ptr<BasicProtocol> protocol,
                             std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm,
                             const std::vector<std::string>& arguments)
    : context(std::make_unique<GameContext>(std::move(protocol), std::move(algorithm))) {
  ParseCommandLineParameters(arguments);
}

// By default the members would be destroyed in reverse order of declaration, the context before
// the commands; these two steps destroy the queued commands first, oldest first, and then the
// context.
UserInterface::~UserInterface() {
  while (!commands.empty()) commands.pop_front();
  context.reset();
}

void UserInterface::Reply(const std::string& message) {
  context->GetProtocol().PrintLine(message);
}

void UserInterface::Run() {
  // 1.
  SearchRequest request;
  UserBoard game;
  bool pending = false;
  // 2.
  for (;;) {
    // An ErrorCommand from anywhere in the pass, StartSearch included, is replied to and the loop
    // starts over. pending is cleared before the search starts, so a failing request is not
    // retried.
    try {
      if (pending) {
        pending = false;
        StartSearch(request, game);
      }
      for (;;) {
        ReadInput();
        ParseInput();
        ExecuteCommand();
      }
    } catch (const ErrorCommand& e) {
      // 3.
      Reply(e.message());
    } catch (const search_request_received_exception& r) {
      // The request and game are copied because the exception object ends with this handler. A
      // request thrown during a search, such as the pondering search that follows, also lands here
      // and replaces the stored one.
      request = r.request;
      game = r.game;
      pending = true;
    } catch (const quit_command_received_exception&) {
      return;
    }
  }
}

void UserInterface::ReadInput() {
  // Reading blocks, so it happens only when nothing is queued; the prompt is printed for the
  // context's current board.
  if (!input_lines.empty() || !commands.empty()) return;
  context->GetProtocol().PrintPrompt(context->board);
  InputLine line;
  line.text = ReadInputLine(&line.received);
  input_lines.push_back(std::move(line));
}

void UserInterface::ParseInput() {
  if (!commands.empty() || input_lines.empty()) return;
  // The line is copied before the pop. If ReadCommand throws, the line is dropped, no command is
  // queued and only the error is replied.
  const InputLine line = input_lines.front();
  input_lines.pop_front();
  try {
    commands.push_back(context->GetProtocol().ReadCommand(line.text));
    commands.back()->SetReceived(line.received);
  } catch (const ErrorCommand& e) {
    Reply(e.message());
  }
}

void UserInterface::ExecuteCommand() {
  if (commands.empty()) return;
  // A command that needs more than one Execute call stays at the head and holds back later lines.
  // It is removed on the call after the one on which it finished.
  if (commands.front()->IsDone()) {
    commands.pop_front();
    return;
  }
  try {
    commands.front()->Execute(*context);
  } catch (const ErrorCommand& e) {
    commands.pop_front();
    Reply(e.message());
  } catch (const ZoraxUtils::tokenize_exception&) {
    // Arguments that a command splits again when it executes.
    const std::string line = commands.front()->Name();
    commands.pop_front();
    Reply(ErrorCommand(true, T::ERR_TOKENIZE_INPUT, line).message());
  }
}

void UserInterface::PollInput() {
  InputLine line;
  for (;;) {
    // 1.
    while (!input_lines.empty() || !commands.empty()) {
      ParseInput();
      ExecuteCommand();
    }
    // 2.
    if (!TryReadInputLine(line.text, &line.received)) return;
    input_lines.push_back(line);
  }
}

int UserInterface::InputDescriptor() {
  // -1 when standard input is no longer open, so there is no descriptor left to wait on.
  return StandardInput().Open() ? 0 : -1;
}

void UserInterface::BufferInput() {
  StandardInput().Poll();
}

void UserInterface::StartSearch(const SearchRequest& request, const UserBoard& game) {
  // 1. Analyze compatibility mode.
  if (game.IsGameOver() && request.type == SEARCH_KIND::analyze) {
    context->active_search = ANALYZE_SEARCH;
    LogOnly(T::LOG_ANALYZE_COMPATIBILITY_MODE);
    try {
      for (;;) {
        SleepMilliseconds(COMPATIBILITY_POLL_MS);
        PollInput();
      }
    } catch (const search_aborted_exception&) {
      context->active_search = NO_SEARCH;
    }
    return;
  }
  // 2.
  LogSearchRequest(game, request);
  // Set before the search starts, so that commands executed through PollInput during the search
  // see it running.
  context->active_search = KindToActiveSearch(request.type);
  context->GetSearch().StartSearch(request, game, this);
}

ZoraxSearch::SearchOutput& UserInterface::GetSearchOutput() {
  return context->GetProtocol();
}

void UserInterface::LogSearchRequest(const UserBoard& game, const SearchRequest& request) {
  const std::string not_sent = std::string(" (") + T::LOG_NOT_SENT_TO_XBOARD + ")";
  OutputLock lock;
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  PrintPiece(T::LOG_STARTING_SEARCH + not_sent + "\n");
  game.Print(true);
  PrintPiece(T::LOG_FEN + ": " + game.GetFEN() + "\n");
  PrintPiece(T::LOG_SEARCH_SETTINGS + ":\n");
  PrintPiece(T::LOG_TYPE + "=" + SearchKindName(request.type) + "\n");
  PrintPiece(T::LOG_MAX_DEPTH + "=" + ToString(static_cast<int>(request.max_depth)) + "\n");
  PrintPiece(T::LOG_MAX_TIME_LIMIT + "=" + ToString(request.max_time_limit) + "\n");
  PrintPiece(T::LOG_VARIABLE_TIME_LIMIT + "=" + ToString(request.variable_time_limit) + "\n(" +
             T::LOG_NOT_SENT_TO_XBOARD + ")\n");
}

std::uint32_t UserInterface::PuzzleSearch(std::int16_t max_depth, std::int64_t max_time_limit,
                                          std::int64_t variable_time_limit, const UserBoard& game) {
  context->active_search = PUZZLE_SEARCH;
  // The game becomes the context's board before the search. The result is read from
  // predicted_move, which is set when the search finishes.
  context->board = game;
  SearchRequest request;
  request.type = SEARCH_KIND::puzzle;
  request.max_depth = max_depth;
  request.max_time_limit = max_time_limit;
  request.variable_time_limit = variable_time_limit;
  context->GetSearch().StartSearch(request, game, this);
  return context->predicted_move;
}

}  // namespace ZoraxInterfaces
