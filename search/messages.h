// The messages between the search driver and a search algorithm: ids,
// payload records and the base of progress updates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/score_window.h"

namespace ZoraxSearch {

// Driver to algorithm.
namespace SD_TO_ASA {
enum : std::uint32_t {
  START_FULL_WINDOW_SEARCH = 0,  // FullWindowSearchRequest
  START_REFUTATION_SEARCH = 1,   // RefutationSearchRequest
  SHUTDOWN = 2                   // no payload
};
}  // namespace SD_TO_ASA

// Algorithm to driver.
namespace ASA_TO_SD {
enum : std::uint32_t {
  STANDARD_SEARCH_FINISHED = 3,     // StandardSearchResult
  REFUTATION_SEARCH_FINISHED = 4,   // RefutationSearchResult
  SEARCH_INTERRUPTED = 5,           // SearchInterruptedNotice
  UPDATE_SEARCHED_NODES = 6,        // SearchedNodesUpdate
  EXTENDED_SEARCH_INFO_UPDATE = 7,  // an ExtendedSearchInfoUpdate object
  // The algorithm could not answer a request (a worker's exception, memory
  // exhausted); the driver ends the search as failed.
  SEARCH_FAILED = 8  // SearchFailedNotice
};

// Base of the progress updates that a SearchInfo subclass applies.
class ExtendedSearchInfoUpdate {
 public:
  virtual ~ExtendedSearchInfoUpdate() = default;
};
}  // namespace ASA_TO_SD

// A message and its heap payload, owned by the message until a receiver
// takes it.
struct TaggedMessage {
  std::uint32_t id = 0;
  void* payload = nullptr;
};

// Requests are identified by their root move.
struct FullWindowSearchRequest {
  std::uint32_t request_id = 0;
  // The range the answer is classified against.
  ScoreWindow window;
  // The driver's initial guess.
  ScoreWindow aspiration_window;
  std::uint32_t move = 0;
  std::int16_t depth = 0;
};

struct RefutationSearchRequest {
  std::uint32_t request_id = 0;
  std::uint32_t move = 0;
  std::int16_t score = 0;
  std::int16_t depth = 0;
};

struct StandardSearchResult {
  std::uint32_t request_id = 0;
  // A score, or -1000000 / +1000000 outside the window (ClassifyAgainstWindow).
  std::int32_t value = 0;
  std::vector<Move> principal_variation;
};

struct RefutationSearchResult {
  std::uint32_t request_id = 0;
  // true: the move does not reach the test value.
  bool refuted = false;
  std::vector<Move> line;
};

struct SearchInterruptedNotice {
  std::uint32_t request_id = 0;
};

struct SearchFailedNotice {
  std::uint32_t request_id = 0;
  std::string message;
};

struct SearchedNodesUpdate {
  std::uint64_t nodes = 0;
  std::uint8_t depth = 0;
};

// The progress update of the serial family: one node count.
class SearchStatistics : public ASA_TO_SD::ExtendedSearchInfoUpdate {
 public:
  void Reset() { nodes = 0; }
  std::uint64_t nodes = 0;
};

// Frees the payload as its id says; ids above 8 own nothing.
void DestroyPayload(const TaggedMessage& message);
// The full name of an id ("SD_TO_ASA::SHUTDOWN"), "<invalid-id>" above 8.
const char* MessageIdName(std::uint32_t id);
// "TaggedMessage: {id=2 [SD_TO_ASA::SHUTDOWN]}", for logs.
std::string MessageText(const TaggedMessage& message);

}  // namespace ZoraxSearch
