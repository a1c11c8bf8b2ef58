// The published state of a search. The driver's main thread is the only
// writer and changes it only through a SearchInfoHandle, which clones the
// object before every change: a snapshot taken by another thread never
// changes under it. What never changes during a search
// lives once in SearchInfo::Shared.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/move.h"
#include "board/user_board.h"
#include "foundation/os_dependent.h"
#include "search/messages.h"
#include "search/root_moves.h"
#include "search/search_request.h"

namespace ZoraxSearch {

class SearchInfo {
 public:
  struct SortedRootMove {
    Move move = INVALID;
    std::string text;
  };

  // Created once per search, shared by every copy of its SearchInfo.
  class Shared {
   public:
    Shared(const UserBoard& game, const RootMoveList& root_moves);

    int NumberOfRootMoves() const { return number_of_root_moves; }
    const TimePoint& Start() const { return start; }
    // Ascending by move word.
    const std::vector<SortedRootMove>& SortedRootMoves() const { return sorted_root_moves; }
    const UserBoard& Game() const { return game; }
    // The element of the move; nullptr for a move that is not a root move.
    const SortedRootMove* Find(Move move) const;
    // The position of the element in the sorted array.
    std::size_t IndexOf(const SortedRootMove* element) const {
      return static_cast<std::size_t>(element - sorted_root_moves.data());
    }
    // The first element whose move is not less than move (none: nullptr).
    const SortedRootMove* LowerBound(Move move) const;

   private:
    std::int16_t number_of_root_moves;
    TimePoint start;
    std::vector<SortedRootMove> sorted_root_moves;
    UserBoard game;
    std::unordered_map<Move, std::size_t> by_move;
  };

  SearchInfo(const SearchRequest& request, const UserBoard& game, const RootMoveList& root_moves);
  virtual ~SearchInfo() = 0;
  SearchInfo& operator=(const SearchInfo&) = delete;

  // A new object of the same class with every field copied (fresh mutex).
  virtual std::shared_ptr<SearchInfo> Clone() const = 0;
  // Root moves not yet finished at the current depth; -1 before the first iteration.
  virtual int GetMovesLeft() const { return moves_left; }
  virtual int GetDepth() const { return depth; }
  // The earliest started move in progress, else the best move, else the
  // first root move. Needs at least one root move.
  virtual const SortedRootMove* GetCurrentMove() const;
  virtual int GetReservedValue() const { return 0; }
  // Applies a progress update of the algorithm; unknown kinds are ignored.
  virtual void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) = 0;

  int GetNumberOfRootMoves() const { return shared->NumberOfRootMoves(); }
  const TimePoint& GetStartTime() const { return shared->Start(); }
  const UserBoard& GetGame() const { return shared->Game(); }
  const SearchRequest& GetRequest() const { return request; }
  bool IsRunning() const { return running; }
  // From the start to the end time, or to now while no end time is set.
  std::int64_t GetElapsedMilliseconds() const;
  // The elapsed time with the pondering time counted at the factor.
  std::int64_t GetTimeForTimeManager(float factor) const;
  // The rule behind it: elapsed ms, ms from the start to the ponder hit (-1
  // for none) and the kind of the request.
  static std::int64_t TimeForTimeManager(std::int64_t elapsed, std::int64_t ponder_hit,
                                         SEARCH_KIND kind, float factor);
  int GetScore() const { return score; }
  const SortedRootMove* GetBestMove() const { return best_move; }
  const std::vector<Move>& GetPrincipalVariation() const { return principal_variation; }
  // {move, text} on the root position and the positions after it.
  std::vector<std::pair<Move, std::string>> GetPrincipalVariationTexts() const;
  // The texts joined by blanks.
  std::string GetPrincipalVariationText() const;
  const SortedRootMove* FindRootMove(Move move) const;
  // Element 0 is the total, element d the nodes of the iteration of depth d.
  const std::vector<std::uint64_t>& GetNodeCounts() const { return node_counts; }
  const TimePoint& GetPonderHitTime() const { return ponder_hit_time; }
  const TimePoint& GetEndTime() const { return end_time; }
  // The root moves whose searches run now, in the order they started.
  const std::vector<const SortedRootMove*>& GetMovesInProgress() const { return in_progress_list; }

 protected:
  // Copies every field but the mutex and shares Shared.
  SearchInfo(const SearchInfo& other);
  // Grows the node counts to depth + 1 elements and adds count to the total
  // and to element depth.
  void AddNodeCount(std::uint64_t count, int depth);

 private:
  friend class SearchInfoHandle;

  // The element of the sorted array for a root move.
  const SortedRootMove* Translate(Move move) const;
  void UpdateMovesInProgress(const std::vector<Move>& to_add, const std::vector<Move>& to_remove);

  std::shared_ptr<const Shared> shared;
  // This object's own; taken by the handle's writers and by snapshots.
  mutable std::mutex mutex;
  // One bit per position of the sorted root moves.
  std::bitset<MAX_MOVES> in_progress_set;
  std::vector<const SortedRootMove*> in_progress_list;
  bool running = false;
  SearchRequest request;
  TimePoint ponder_hit_time;
  TimePoint end_time;
  int score = -32767;
  std::vector<Move> principal_variation;
  std::int16_t depth = 1;
  std::int16_t moves_left = -1;
  std::vector<std::uint64_t> node_counts;
  const SortedRootMove* best_move = nullptr;
};

// The SearchInfo of a request on a finished game: no root moves.
class GameOverSearchInfo : public SearchInfo {
 public:
  GameOverSearchInfo(const SearchRequest& request, const UserBoard& game);
  std::shared_ptr<SearchInfo> Clone() const override;
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate&) override {}

 private:
  GameOverSearchInfo(const GameOverSearchInfo& other) = default;
};

// The driver's shared owner of the current SearchInfo. Every writer clones
// the object and changes the copy under the copy's mutex, so a snapshot is
// never changed. The caller holds the driver's mutex.
class SearchInfoHandle {
 public:
  void Reset(std::shared_ptr<SearchInfo> info) { current = std::move(info); }
  // A shared reference to the current object, under its mutex.
  std::shared_ptr<SearchInfo> Snapshot() const;
  SearchInfo* operator->() const { return current.get(); }
  SearchInfo& operator*() const { return *current; }
  explicit operator bool() const { return current != nullptr; }

  void SetDepth(int depth);
  void AddMoveInProgress(Move move);
  void RemoveMoveInProgress(Move move);
  void SetBestMove(Move move, const std::vector<Move>& principal_variation, int score);
  void AddNodes(std::uint64_t count, int depth);
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update);
  void MarkRunning();
  void MarkFinished();
  void PonderHit();

 private:
  // Replaces the current object by a copy and returns it; the caller then
  // changes it under its mutex.
  SearchInfo& MakePrivate();

  std::shared_ptr<SearchInfo> current;
};

}  // namespace ZoraxSearch
