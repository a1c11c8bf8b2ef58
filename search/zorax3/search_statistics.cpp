/*
 * Sums what each worker counted during a search and hands the counts to the driver in two kinds of
 * message. ReportSearchedNodes posts a node count tagged with the iteration depth.
 * ReportSearchTotals sums every worker's record, which also resets those records, and posts the
 * total once. On the receiving side, Zorax3SearchInfo::Apply picks that total out of the generic
 * update and adds it to its own counters.
 */
#include "search/zorax3/search_statistics.h"

#include <iomanip>

#include "search/abstract_search_alg.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxSearch {
namespace Zorax3Search {

std::ostream& operator<<(std::ostream& out, const EventPair& pair) {
  // The sum is widened to 64 bits so that two 32-bit counts cannot wrap. For example yes=3 and
  // no=1 give a total of 4 and a ratio of 0.75, printed as 0.7500; a total of 0 prints a ratio of
  // 0.
  const std::uint64_t total = std::uint64_t{pair.yes} + pair.no;
  const double ratio = total == 0 ? 0.0 : static_cast<double>(pair.yes) / double(total);
  // std::fixed and setprecision change the stream, so its flags and precision are saved here and
  // restored after printing, leaving the caller's formatting as it was.
  const std::ios::fmtflags saved = out.flags();
  const std::streamsize precision = out.precision();
  out << "yes=" << pair.yes << ", no=" << pair.no << ", ratio=" << std::fixed
      << std::setprecision(4) << ratio;
  out.flags(saved);
  out.precision(precision);
  return out;
}

// Sums field by field; CollectStatistics uses it to fold every worker's record into one total.
void WorkerStatistics::Add(const WorkerStatistics& other) {
  nodes_counter += other.nodes_counter;
  stolen_tasks_counter += other.stolen_tasks_counter;
  keys_do_not_match.yes += other.keys_do_not_match.yes;
  keys_do_not_match.no += other.keys_do_not_match.no;
}

bool WorkerStatistics::IsZero() const {
  return nodes_counter == 0 && stolen_tasks_counter == 0 && keys_do_not_match.yes == 0 &&
         keys_do_not_match.no == 0;
}

std::ostream& operator<<(std::ostream& out, const WorkerStatistics& statistics) {
  return out << "\nnodes_counter: " << statistics.nodes_counter
             << "\nstolen_tasks_counter: " << statistics.stolen_tasks_counter << "\nevents["
             << KEYS_DO_NOT_MATCH_INSIDE_PARALLEL_SEARCH << "]: " << statistics.keys_do_not_match;
}

// Uses the private defaulted copy constructor, so the clone carries the stolen-task and event
// counters as well as the base SearchInfo.
std::shared_ptr<SearchInfo> Zorax3SearchInfo::Clone() const {
  return std::shared_ptr<SearchInfo>(new Zorax3SearchInfo(*this));
}

void Zorax3SearchInfo::Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) {
  // 1.
  const auto* totals = dynamic_cast<const Zorax3ExtendedSearchInfoUpdate*>(&update);
  // An update of any other derived type is ignored without changing anything.
  if (!totals) return;
  // 2. The vector grows to element d even for 0 nodes.
  AddNodeCount(totals->statistics.nodes_counter, GetDepth());
  // 3.
  stolen_tasks += totals->statistics.stolen_tasks_counter;
  // The event's yes and no counts are kept as two separate counters; GetEvents puts them back
  // together as an EventPair.
  event_yes += totals->statistics.keys_do_not_match.yes;
  event_no += totals->statistics.keys_do_not_match.no;
}

void ReportSearchedNodes(std::uint64_t nodes, const SharedState& context) {
  // Only the low 8 bits of the depth survive; for example a depth of 300 is sent as 44.
  auto* update = new SearchedNodesUpdate{nodes, static_cast<std::uint8_t>(context.depth & 255)};
  context.search_wide_state->GetRootSearch().GetDriver().GetCommunication()->to_driver.Post(
      ASA_TO_SD::UPDATE_SEARCHED_NODES, update);
}

void ReportSearchTotals(SearchWideState& state) {
  // Starts at zero. Because CollectStatistics resets each worker's record, a second report would
  // carry only what was counted after the first.
  WorkerStatistics total;
  state.CollectStatistics(total);
  auto* update = new Zorax3ExtendedSearchInfoUpdate(total);
  state.GetRootSearch().GetDriver().GetCommunication()->to_driver.Post(
      ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE,
      static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(update));
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
