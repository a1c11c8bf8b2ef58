// The synchronous interface of the serial search family: every request is a
// plain call that returns its result. PureSearchAlgWrapper runs such an
// algorithm behind the message-driven AbstractSearchAlg interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/move.h"
#include "search/messages.h"
#include "search/root_moves.h"
#include "search/score_window.h"
#include "search/search_request.h"

class HashtableScope;
class UserBoard;

namespace ZoraxSearch {

class PureSearchAlgWrapper;
class SearchInfo;

class PureSearchAlg {
 public:
  // Raised when the algorithm finds the abort flag set.
  class SearchInterrupted {};

  PureSearchAlg() = default;
  virtual ~PureSearchAlg();
  PureSearchAlg(const PureSearchAlg&) = delete;
  PureSearchAlg& operator=(const PureSearchAlg&) = delete;

  virtual void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) = 0;
  virtual void FetchHashtables(HashtableScope& scope) = 0;
  // Prepares the algorithm's state for the game's current position.
  virtual std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request,
                                                  const UserBoard& game,
                                                  const RootMoveList& root_moves) = 0;
  // The value of the root move, classified against the outer window.
  virtual std::int32_t SearchFullWindow(const ScoreWindow& window,
                                        const ScoreWindow& aspiration_window, Move move, int depth,
                                        std::vector<Move>& principal_variation) = 0;
  // FAIL_HIGH_VALUE when the move passes the bound, else FAIL_LOW_VALUE.
  virtual std::int32_t SearchNullWindow(int bound, Move move, int depth,
                                        std::vector<Move>& principal_variation) = 0;
  // true when the move's value is at most the test value.
  virtual bool TestRefutation(int test_value, Move move, int depth,
                              std::vector<Move>& principal_variation);
  virtual void SetContempt(std::int16_t contempt);
  virtual void SetPersonality(std::int16_t personality);
  virtual int GetTestValueMargin(int test_value, int depth);

  void SetWrapper(PureSearchAlgWrapper* owner) { wrapper = owner; }
  PureSearchAlgWrapper* GetWrapper() const { return wrapper; }

 protected:
  // Whether the move's value reaches the bound (is at least it). The base
  // asks SearchNullWindow, which passes a value equal to the bound; an
  // algorithm whose null-window test passes only values above the bound
  // overrides this.
  virtual bool ReachesBound(int bound, Move move, int depth,
                            std::vector<Move>& principal_variation);

  // Services of the driver behind the wrapper (neutral without a wrapper).
  // The contempt from the root side to move's view, and from a colour's.
  int GetContempt() const;
  int GetContemptFor(int colour) const;
  // The abort flag of the monitor (bit 0 of the fourth flag byte).
  bool IsAbortRequested() const;
  // Posts a message to the driver; the message owns the payload.
  void PostToDriver(std::uint32_t id, void* payload) const;

 private:
  // Not owned; set when the wrapper takes the algorithm over.
  PureSearchAlgWrapper* wrapper = nullptr;
};

}  // namespace ZoraxSearch
