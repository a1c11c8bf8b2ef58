// What the workers of the parallel search count, how the counts reach the
// driver, and the SearchInfo of the parallel search.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "search/messages.h"
#include "search/search_info.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class SearchWideState;
struct SharedState;

// The name of the one event the statistics carry.
inline constexpr const char* KEYS_DO_NOT_MATCH_INSIDE_PARALLEL_SEARCH =
    "KEYS_DO_NOT_MATCH_INSIDE_PARALLEL_SEARCH";

// yes / no counts of an event.
struct EventPair {
  std::uint32_t yes = 0;
  std::uint32_t no = 0;
};
// "yes=3, no=1, ratio=0.7500".
std::ostream& operator<<(std::ostream& out, const EventPair& pair);

// One per WorkerState; the same layout is the total of a search.
struct WorkerStatistics {
  // Nodes visited since the count was last reported.
  std::uint64_t nodes_counter = 0;
  // Child searches run on a board rebuilt from the root position.
  std::uint32_t stolen_tasks_counter = 0;
  // KEYS_DO_NOT_MATCH_INSIDE_PARALLEL_SEARCH: a split iteration on the
  // splitting thread found the node's board moved on (yes) or not (no).
  EventPair keys_do_not_match;

  void Reset() { *this = WorkerStatistics(); }
  void Add(const WorkerStatistics& other);
  bool IsZero() const;
};
std::ostream& operator<<(std::ostream& out, const WorkerStatistics& statistics);

// The totals of one search, sent once when the search shuts down.
class Zorax3ExtendedSearchInfoUpdate : public ASA_TO_SD::ExtendedSearchInfoUpdate {
 public:
  explicit Zorax3ExtendedSearchInfoUpdate(const WorkerStatistics& totals) : statistics(totals) {}
  WorkerStatistics statistics;
};

class Zorax3SearchInfo : public SearchInfo {
 public:
  Zorax3SearchInfo(const SearchRequest& request, const UserBoard& game,
                   const RootMoveList& root_moves)
      : SearchInfo(request, game, root_moves) {}

  std::shared_ptr<SearchInfo> Clone() const override;
  // Adds the totals' nodes under the current depth and the counters.
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) override;

  std::uint32_t GetStolenTasks() const { return stolen_tasks; }
  EventPair GetEvents() const { return EventPair{event_yes, event_no}; }

 private:
  Zorax3SearchInfo(const Zorax3SearchInfo& other) = default;

  std::uint32_t stolen_tasks = 0;
  std::uint32_t event_yes = 0;
  std::uint32_t event_no = 0;
};

// UPDATE_SEARCHED_NODES with the count and the low 8 bits of the context's depth.
void ReportSearchedNodes(std::uint64_t nodes, const SharedState& context);
// Collects (and resets) every worker's record and sends the total once as
// EXTENDED_SEARCH_INFO_UPDATE.
void ReportSearchTotals(SearchWideState& state);

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
