// The two faces of the user interface that the search driver calls: the
// client that started a search, and the output of the active protocol.
#pragma once

#include <string>

namespace ZoraxSearch {

class SearchInfo;

// What a search reports while it runs; the active protocol implements it.
// Every call comes from the main thread with the driver's mutex released.
class SearchOutput {
 public:
  virtual ~SearchOutput() = default;
  // An iteration of this depth starts.
  virtual void OnNewDepth(int depth) = 0;
  // A new best move with its score and principal variation was stored.
  virtual void OnIterationFinished(const SearchInfo& info) = 0;
  // A root move survived its refutation test; the text is the move's.
  virtual void OnNewBestMove(const std::string& move_text) = 0;
  // Such a candidate was not confirmed by its re-search.
  virtual void OnSearchInstability() = 0;
  // Once at the end of every search that ran.
  virtual void PrintSearchStatistics(const SearchInfo& info) = 0;
};

// The side that started a search: the user interface.
class SearchClient {
 public:
  virtual ~SearchClient() = default;
  // Exactly once per Search::StartSearch, as its last step, on the main
  // thread. May throw a search request, which passes the driver.
  virtual void OnSearchFinished(bool aborted) = 0;
  // Executes pending input without blocking; only the monitor thread calls
  // it during a search. May throw search_aborted_exception.
  virtual void PollInput() = 0;
  // A descriptor whose readiness means input has arrived, to wake the
  // monitor at once; negative for none. Asked by the monitor thread.
  virtual int InputDescriptor() { return -1; }
  // Reads input that has arrived without executing it (puzzle searches
  // execute none); only the monitor thread calls it during a search.
  virtual void BufferInput() {}
  // The output of the moment (the protocol may be replaced during a search).
  virtual SearchOutput& GetSearchOutput() = 0;
};

}  // namespace ZoraxSearch
