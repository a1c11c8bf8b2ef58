// The top of the running program: the game context, the queue of input lines
// read but not yet parsed and the queue of commands, and the main loop.
//
// Threads: the main thread runs Run, and inside it the search driver's
// iterative deepening; during a search the monitor thread calls PollInput
// every 125 ms and when input arrives, which executes commands. Commands
// therefore run on one thread at a time, and the queues and the context are
// not locked.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/user_board.h"
#include "foundation/input_line_reader.h"
#include "interfaces/command.h"
#include "interfaces/game_context.h"
#include "search/abstract_search_alg.h"
#include "search/search_client.h"
#include "search/search_request.h"

namespace ZoraxInterfaces {

class BasicProtocol;

class UserInterface : public ZoraxSearch::SearchClient {
 public:
  // Builds the game context on the protocol and the algorithm, then executes
  // the start-up commands (which may end the process).
  UserInterface(std::unique_ptr<BasicProtocol> protocol,
                std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm,
                const std::vector<std::string>& arguments);
  ~UserInterface() override;
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;

  // Reads, parses and executes input, and starts the searches that commands
  // request, until a command quits (end of input reads as "quit").
  void Run();

  // One pass of the loop, in three steps. ReadInput prints the prompt and
  // reads a line (blocking) only when both queues are empty; ParseInput
  // makes a command of the oldest line only when no command waits;
  // ExecuteCommand runs the head command once, or removes it when done.
  void ReadInput();
  void ParseInput();
  void ExecuteCommand();

  // Runs a search to its end on this thread. An analysis of a finished game
  // runs no search: it polls input every 125 ms until a command stops it.
  void StartSearch(const ZoraxSearch::SearchRequest& request, const UserBoard& game);

  // Executes queued and newly arrived input without blocking. Exceptions of
  // the commands pass out (search_aborted_exception ends the search).
  void PollInput() override;
  // Standard input while more of it can come: the monitor wakes on it.
  int InputDescriptor() override;
  // Takes in what standard input holds without executing it.
  void BufferInput() override;
  // The end of a search (search_completion.cpp): unless aborted, plays the
  // engine's move with its draw and resignation decisions, or takes the
  // predicted move from a puzzle search. May throw the request of the
  // pondering or puzzle search to run next.
  void OnSearchFinished(bool aborted) override;
  ZoraxSearch::SearchOutput& GetSearchOutput() override;

  // The start-of-search block, to the log only.
  void LogSearchRequest(const UserBoard& game, const ZoraxSearch::SearchRequest& request);
  // A puzzle search of the given game (which becomes the context's game);
  // returns the best move found, 1 when there was none.
  std::uint32_t PuzzleSearch(std::int16_t max_depth, std::int64_t max_time_limit,
                             std::int64_t variable_time_limit, const UserBoard& game);

  // The start-up commands of the command line.
  void ParseCommandLineParameters(const std::vector<std::string>& arguments);

  GameContext& Context() { return *context; }

 private:
  // Prints an error reply through the active protocol.
  void Reply(const std::string& message);

  std::deque<std::unique_ptr<Command>> commands;
  // With the moment each line was read: a move is timed from then.
  std::deque<InputLine> input_lines;
  std::unique_ptr<GameContext> context;
};

}  // namespace ZoraxInterfaces
