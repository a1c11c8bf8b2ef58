/*
 * Base behaviour of PureSearchAlg: TestRefutation turns a refutation request into a single bound
 * test through ReachesBound and SearchNullWindow, and the tuning setters and the margin do
 * nothing. The driver services reach the driver through the wrapper back pointer and answer
 * neutrally (0, not aborted) when no wrapper or search is attached.
 */
#include "search/serial/pure_search_alg.h"

#include "search/serial/pure_search_alg_wrapper.h"

namespace ZoraxSearch {

PureSearchAlg::~PureSearchAlg() = default;

bool PureSearchAlg::TestRefutation(int test_value, Move move, int depth,
                                   std::vector<Move>& principal_variation) {
  // A move cannot beat the mate in one: refuted without a search.
  if (test_value == 32766) {
    principal_variation.push_back(move);
    return true;
  }
  // The move is refuted when it fails to reach the next test value, which NextTestValue derives
  // from the test value, the contempt and the margin.
  const int bound = NextTestValue(test_value, GetContempt(), GetTestValueMargin(test_value, depth));
  return !ReachesBound(bound, move, depth, principal_variation);
}

bool PureSearchAlg::ReachesBound(int bound, Move move, int depth,
                                 std::vector<Move>& principal_variation) {
  return SearchNullWindow(bound, move, depth, principal_variation) == FAIL_HIGH_VALUE;
}

void PureSearchAlg::SetContempt(std::int16_t) {}
void PureSearchAlg::SetPersonality(std::int16_t) {}

int PureSearchAlg::GetTestValueMargin(int, int) {
  return 0;
}

int PureSearchAlg::GetContempt() const {
  return wrapper != nullptr && wrapper->GetSearch() != nullptr ? wrapper->GetContempt() : 0;
}

int PureSearchAlg::GetContemptFor(int colour) const {
  return wrapper != nullptr && wrapper->GetSearch() != nullptr ? wrapper->GetContemptFor(colour)
                                                               : 0;
}

bool PureSearchAlg::IsAbortRequested() const {
  if (wrapper == nullptr) return false;
  const auto& flags = wrapper->GetInterruptHandler();
  return flags != nullptr && flags->IsAborted();
}

void PureSearchAlg::PostToDriver(std::uint32_t id, void* payload) const {
  if (wrapper != nullptr && wrapper->GetCommunication() != nullptr) {
    wrapper->GetCommunication()->to_driver.Send(TaggedMessage{id, payload});
  } else {
    // Without channels the payload goes to DestroyPayload instead of being sent, so it is still
    // released.
    DestroyPayload(TaggedMessage{id, payload});
  }
}

}  // namespace ZoraxSearch
