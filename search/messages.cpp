/*
 * Gives each message id its payload type for freeing and its name for logging. Senders allocate
 * payloads with new, and DestroyPayload casts each one back by id before deleting it, so an id and
 * its payload type must match. Names are kept in an array indexed by id, which relies on the ids
 * running from 0 to 8 without gaps.
 */
#include "search/messages.h"

namespace ZoraxSearch {

void DestroyPayload(const TaggedMessage& message) {
  switch (message.id) {
    case SD_TO_ASA::START_FULL_WINDOW_SEARCH:
      delete static_cast<FullWindowSearchRequest*>(message.payload);
      break;
    case SD_TO_ASA::START_REFUTATION_SEARCH:
      delete static_cast<RefutationSearchRequest*>(message.payload);
      break;
    case ASA_TO_SD::STANDARD_SEARCH_FINISHED:
      delete static_cast<StandardSearchResult*>(message.payload);
      break;
    case ASA_TO_SD::REFUTATION_SEARCH_FINISHED:
      delete static_cast<RefutationSearchResult*>(message.payload);
      break;
    case ASA_TO_SD::SEARCH_INTERRUPTED:
      delete static_cast<SearchInterruptedNotice*>(message.payload);
      break;
    case ASA_TO_SD::UPDATE_SEARCHED_NODES:
      delete static_cast<SearchedNodesUpdate*>(message.payload);
      break;
    case ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE:
      // The base class has a virtual destructor, so a subclass such as SearchStatistics is
      // destroyed whole.
      delete static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(message.payload);
      break;
    case ASA_TO_SD::SEARCH_FAILED:
      delete static_cast<SearchFailedNotice*>(message.payload);
      break;
    default:  // SHUTDOWN and unknown ids carry nothing
      break;
  }
}

const char* MessageIdName(std::uint32_t id) {
  static const char* const names[] = {"SD_TO_ASA::START_FULL_WINDOW_SEARCH",
                                      "SD_TO_ASA::START_REFUTATION_SEARCH",
                                      "SD_TO_ASA::SHUTDOWN",
                                      "ASA_TO_SD::STANDARD_SEARCH_FINISHED",
                                      "ASA_TO_SD::REFUTATION_SEARCH_FINISHED",
                                      "ASA_TO_SD::SEARCH_INTERRUPTED",
                                      "ASA_TO_SD::UPDATE_SEARCHED_NODES",
                                      "ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE",
                                      "ASA_TO_SD::SEARCH_FAILED"};
  // Ids 0 to 8 index the array in enum order; an id of 9 or more gives the fallback.
  return id < 9 ? names[id] : "<invalid-id>";
}

std::string MessageText(const TaggedMessage& message) {
  // Id 6 reads "TaggedMessage: {id=6 [ASA_TO_SD::UPDATE_SEARCHED_NODES]}", and id 12 reads
  // "TaggedMessage: {invalid id: 12}".
  if (message.id > 8) return "TaggedMessage: {invalid id: " + std::to_string(message.id) + "}";
  return "TaggedMessage: {id=" + std::to_string(message.id) + " [" + MessageIdName(message.id) +
         "]}";
}

}  // namespace ZoraxSearch
