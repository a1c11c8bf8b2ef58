// The interface of a search algorithm and the two shared objects through
// which the driver and the algorithm talk: the channel pair and the
// interrupt flag block.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/root_moves.h"
#include "search/score_window.h"
#include "search/search_request.h"
#include "search/tagged_message_channel.h"

class HashtableScope;
class UserBoard;

namespace ZoraxSearch {

class Search;
class SearchInfo;

// The two channels of one search; created by the driver for every search.
struct Communication_SearchDriver_AbstractSearchAlg {
  // ASA_TO_SD messages: many senders (request thread, workers), one receiver.
  TaggedMessageChannel to_driver;
  // SD_TO_ASA messages: the driver sends, the request thread receives.
  TaggedMessageChannel to_algorithm;
};

// Four one-byte flags, all zero when created. The fourth is the abort flag:
// the monitor stores 1 into it once; the search nodes test bit 0 without a
// lock. The other three are never set.
struct Communication_InterruptHandler_AbstractSearchAlg {
  std::atomic<std::uint8_t> flags[4] = {};

  void RaiseAbort() { flags[3].store(1, std::memory_order_release); }
  bool IsAborted() const { return (flags[3].load(std::memory_order_acquire) & 1) != 0; }
  const std::atomic<std::uint8_t>& AbortFlag() const { return flags[3]; }
};

class AbstractSearchAlg {
 public:
  AbstractSearchAlg() = default;
  virtual ~AbstractSearchAlg() = 0;
  AbstractSearchAlg(const AbstractSearchAlg&) = delete;
  AbstractSearchAlg& operator=(const AbstractSearchAlg&) = delete;

  // Declares the algorithm's hash tables with the controller under the scope.
  virtual void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) = 0;
  // Looks the declared tables up after the controller allocated them.
  virtual void FetchHashtables(HashtableScope& scope) = 0;
  // Starts the request-handler thread of one search; returns that search's
  // SearchInfo, not yet marked running.
  virtual std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request,
                                                  const UserBoard& game,
                                                  const RootMoveList& root_moves) = 0;
  // Posts SD_TO_ASA::SHUTDOWN.
  virtual void PostShutdown();
  // Joins the request-handler thread; called after PostShutdown.
  virtual void Stop() = 0;
  virtual void SetNumberOfCores(std::int16_t cores);
  virtual void SetContempt(std::int16_t contempt);
  virtual void SetPersonality(std::int16_t personality);
  // The margin of NextTestValue; 0 here.
  virtual int GetTestValueMargin();

  void SetSearch(Search* driver) { search = driver; }
  void SetCommunication(std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels) {
    communication = std::move(channels);
  }
  void SetInterruptHandler(
      std::shared_ptr<Communication_InterruptHandler_AbstractSearchAlg> flags) {
    interrupt_handler = std::move(flags);
  }

  // Post a request; the request id (the move) is returned.
  std::uint32_t PostFullWindowSearch(const ScoreWindow& window,
                                     const ScoreWindow& aspiration_window, Move move, int depth);
  std::uint32_t PostRefutationSearch(int score, Move move, int depth);

  // The driver's settings and game, read when a search starts.
  std::uint16_t GetNumberOfCores() const;
  int GetContempt() const;
  // The contempt seen from a colour (0 white, 1 black): the driver's value
  // for the side to move of its game, negated for the other side.
  int GetContemptFor(int colour) const;
  const UserBoard& GetGame() const;
  const RootMoveList& GetRootMoves() const;

  Search* GetSearch() const { return search; }
  const std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg>& GetCommunication() const {
    return communication;
  }
  const std::shared_ptr<Communication_InterruptHandler_AbstractSearchAlg>& GetInterruptHandler()
      const {
    return interrupt_handler;
  }

 protected:
  Search* search = nullptr;
  std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> communication;
  std::shared_ptr<Communication_InterruptHandler_AbstractSearchAlg> interrupt_handler;
};

// The algorithm of this system: the parallel search.
std::unique_ptr<AbstractSearchAlg> CreateDefaultSearchAlgorithm();

}  // namespace ZoraxSearch
