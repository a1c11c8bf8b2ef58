/*
 * Default implementations for AbstractSearchAlg. The optional setters do nothing, and requests are
 * posted to the algorithm as heap payloads on the to_algorithm channel. The getters forward to the
 * driving Search. SetCommunication must precede any Post call and SetSearch must precede any
 * getter, because both pointers are dereferenced without a check.
 */
#include "search/abstract_search_alg.h"

#include "search/search.h"

namespace ZoraxSearch {

// A pure virtual destructor still needs this definition, because every derived destructor calls
// it.
AbstractSearchAlg::~AbstractSearchAlg() = default;

void AbstractSearchAlg::PostShutdown() {
  communication->to_algorithm.Post<void>(SD_TO_ASA::SHUTDOWN, nullptr);
}

void AbstractSearchAlg::SetNumberOfCores(std::int16_t) {}
void AbstractSearchAlg::SetContempt(std::int16_t) {}
void AbstractSearchAlg::SetPersonality(std::int16_t) {}

int AbstractSearchAlg::GetTestValueMargin() {
  return 0;
}

std::uint32_t AbstractSearchAlg::PostFullWindowSearch(const ScoreWindow& window,
                                                      const ScoreWindow& aspiration_window,
                                                      Move move, int depth) {
  // The root move serves as both request id and move, and it is returned so that results can be
  // matched by request_id. The depth is narrowed to 16 bits by the cast.
  auto* request = new FullWindowSearchRequest{move, window, aspiration_window, move,
                                              static_cast<std::int16_t>(depth)};
  communication->to_algorithm.Post(SD_TO_ASA::START_FULL_WINDOW_SEARCH, request);
  return move;
}

std::uint32_t AbstractSearchAlg::PostRefutationSearch(int score, Move move, int depth) {
  auto* request = new RefutationSearchRequest{move, move, static_cast<std::int16_t>(score),
                                              static_cast<std::int16_t>(depth)};
  communication->to_algorithm.Post(SD_TO_ASA::START_REFUTATION_SEARCH, request);
  return move;
}

std::uint16_t AbstractSearchAlg::GetNumberOfCores() const {
  return static_cast<std::uint16_t>(search->GetNumberOfCores());
}

int AbstractSearchAlg::GetContempt() const {
  return search->GetContempt();
}

int AbstractSearchAlg::GetContemptFor(int colour) const {
  const int contempt = GetContempt();
  // With contempt 20 and white to move, colour 0 gets 20 and colour 1 gets -20.
  return colour == search->GetGame().SideToMove() ? contempt : -contempt;
}

const UserBoard& AbstractSearchAlg::GetGame() const {
  return search->GetGame();
}

const RootMoveList& AbstractSearchAlg::GetRootMoves() const {
  return search->GetRootMoves();
}

}  // namespace ZoraxSearch
