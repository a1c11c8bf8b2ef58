/*
 * Keeps the state of a running search as snapshots that do not change once shared:
 * SearchInfoHandle never edits the SearchInfo that readers hold, but clones it, changes the clone
 * under the clone's own mutex and puts the clone in its place. Data fixed for the whole search
 * (the game, the start time, and the root moves sorted by move with a map from move to index)
 * lives in one Shared block that every clone points to. SearchInfo turns this state into reports:
 * elapsed and time-manager time, the principal variation as text, node counts per depth, and the
 * set and order of moves in progress.
 */
#include "search/search_info.h"

#include <algorithm>

#include "board/move_notation.h"
#include "foundation/logfile.h"

namespace ZoraxSearch {

// --- Shared ---

SearchInfo::Shared::Shared(const UserBoard& game, const RootMoveList& root_moves)
    : number_of_root_moves(static_cast<std::int16_t>(root_moves.size())),
      start(TimePoint::Now()),
      game(game) {
  // Copied out of the driver's list and sorted by move value, so positions here stay fixed while
  // the driver reorders its own list.
  std::vector<SortedRootMove> moves;
  moves.reserve(root_moves.size());
  for (std::size_t i = 0; i < root_moves.size(); ++i)
    moves.push_back(SortedRootMove{root_moves[i].move, root_moves[i].text});
  sorted_root_moves = std::move(moves);
  std::sort(sorted_root_moves.begin(), sorted_root_moves.end(),
            [](const SortedRootMove& a, const SortedRootMove& b) { return a.move < b.move; });
  // Maps each move to its index in the sorted vector.
  for (std::size_t i = 0; i < sorted_root_moves.size(); ++i)
    by_move.emplace(sorted_root_moves[i].move, i);
}

const SearchInfo::SortedRootMove* SearchInfo::Shared::Find(Move move) const {
  auto it = by_move.find(move);
  // Exact lookup; null for a move that is not a root move.
  return it == by_move.end() ? nullptr : &sorted_root_moves[it->second];
}

// Returns the first root move not below move, so a move outside the list maps to its next larger
// neighbour, or to null past the end.
const SearchInfo::SortedRootMove* SearchInfo::Shared::LowerBound(Move move) const {
  auto it = std::lower_bound(sorted_root_moves.begin(), sorted_root_moves.end(), move,
                             [](const SortedRootMove& a, Move m) { return a.move < m; });
  return it == sorted_root_moves.end() ? nullptr : &*it;
}

// --- SearchInfo ---

SearchInfo::SearchInfo(const SearchRequest& request, const UserBoard& game,
                       const RootMoveList& root_moves)
    : shared(std::make_shared<const Shared>(game, root_moves)), request(request), node_counts{0} {}

// Shares Shared and copies the rest; the mutex is not copied, so each clone has its own.
SearchInfo::SearchInfo(const SearchInfo& other)
    : shared(other.shared),
      in_progress_set(other.in_progress_set),
      in_progress_list(other.in_progress_list),
      running(other.running),
      request(other.request),
      ponder_hit_time(other.ponder_hit_time),
      end_time(other.end_time),
      score(other.score),
      principal_variation(other.principal_variation),
      depth(other.depth),
      moves_left(other.moves_left),
      node_counts(other.node_counts),
      best_move(other.best_move) {}

SearchInfo::~SearchInfo() = default;

// Falls back from the first move in progress to the best move, then to the first sorted root move,
// which needs a non-empty root move list.
const SearchInfo::SortedRootMove* SearchInfo::GetCurrentMove() const {
  if (!in_progress_list.empty()) return in_progress_list.front();
  if (best_move != nullptr) return best_move;
  return &shared->SortedRootMoves().front();
}

std::int64_t SearchInfo::GetElapsedMilliseconds() const {
  // end_time is set by MarkFinished, so a finished search reports a fixed time.
  const TimePoint end = end_time.set ? end_time : TimePoint::Now();
  return MillisecondsBetween(shared->Start(), end);
}

std::int64_t SearchInfo::GetTimeForTimeManager(float factor) const {
  const std::int64_t ponder_hit =
      ponder_hit_time.set ? MillisecondsBetween(shared->Start(), ponder_hit_time) : -1;
  return TimeForTimeManager(GetElapsedMilliseconds(), ponder_hit, request.type, factor);
}

std::int64_t SearchInfo::TimeForTimeManager(std::int64_t elapsed, std::int64_t ponder_hit,
                                            SEARCH_KIND kind, float factor) {
  // After a ponder hit only part of the pondering time counts: with elapsed 3000, a hit at 2000
  // and factor 0.75, the result is 3000 - 0.25 * 2000 = 2500. A pondering search without a hit
  // gives elapsed * factor.
  if (ponder_hit >= 0)
    return elapsed - static_cast<std::int64_t>((1.0f - factor) * static_cast<float>(ponder_hit));
  if (kind == SEARCH_KIND::pondering)
    return static_cast<std::int64_t>(static_cast<float>(elapsed) * factor);
  return elapsed;
}

std::vector<std::pair<Move, std::string>> SearchInfo::GetPrincipalVariationTexts() const {
  std::vector<std::pair<Move, std::string>> texts;
  // The variation is played on a copy of the root game, so each move is written in the notation of
  // the position it is played from.
  UserBoard game = shared->Game();
  for (Move move : principal_variation) {
    const std::string text = game.MoveToText(move, DefaultNotationStyle());
    texts.emplace_back(move, text);
    try {
      // A move the board rejects stays in the list and is only logged.
      game.MakeMove(move);
    } catch (const UserBoard::invalid_move&) {
      // Log only: a front end would read a line beginning "Illegal move" as
      // the refusal of its own move.
      OutputLock lock;
      PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
      PrintPiece("Illegal move detected: ");
      PrintPiece(text);
      PrintPiece(" (");
      PrintPiece(move);
      PrintPiece(")\n");
      game.Print(false);
    }
  }
  return texts;
}

std::string SearchInfo::GetPrincipalVariationText() const {
  std::string text;
  // Moves are joined by single spaces; an empty variation gives an empty string.
  for (const auto& [move, move_text] : GetPrincipalVariationTexts()) {
    if (!text.empty()) text += ' ';
    text += move_text;
  }
  return text;
}

const SearchInfo::SortedRootMove* SearchInfo::FindRootMove(Move move) const {
  const SortedRootMove* element = shared->Find(move);
  CHECKED_ASSERT(element != nullptr, "FindRootMove: not a root move");
  return element;
}

void SearchInfo::AddNodeCount(std::uint64_t count, int at_depth) {
  // Slot 0 holds the total and slot d the nodes at depth d, and the vector grows as deeper depths
  // appear: count 100 at depth 3 adds 100 to slots 0 and 3.
  const std::size_t size = static_cast<std::size_t>(std::max(at_depth, 0)) + 1;
  if (node_counts.size() < size) node_counts.resize(size, 0);
  node_counts[0] += count;
  node_counts[static_cast<std::size_t>(std::max(at_depth, 0))] += count;
}

const SearchInfo::SortedRootMove* SearchInfo::Translate(Move move) const {
  return shared->LowerBound(move);
}

void SearchInfo::UpdateMovesInProgress(const std::vector<Move>& to_add,
                                       const std::vector<Move>& to_remove) {
  // Removals come first; a move that is not marked is skipped, so removing it twice counts it off
  // moves_left once.
  for (Move move : to_remove) {
    const SortedRootMove* element = Translate(move);
    if (element == nullptr) continue;
    const std::size_t p = shared->IndexOf(element);
    if (!in_progress_set.test(p)) continue;
    in_progress_set.reset(p);
    --moves_left;
    in_progress_list.erase(std::find(in_progress_list.begin(), in_progress_list.end(), element));
  }
  // Additions append, so the list keeps the order in which moves were started; a move already in
  // progress is not added again.
  for (Move move : to_add) {
    const SortedRootMove* element = Translate(move);
    if (element == nullptr) continue;
    const std::size_t p = shared->IndexOf(element);
    if (in_progress_set.test(p)) continue;
    in_progress_set.set(p);
    in_progress_list.push_back(element);
  }
}

// --- GameOverSearchInfo ---

GameOverSearchInfo::GameOverSearchInfo(const SearchRequest& request, const UserBoard& game)
    : SearchInfo(request, game, RootMoveList()) {}

// Keeps the dynamic type, so a copy of a game-over info stays one.
std::shared_ptr<SearchInfo> GameOverSearchInfo::Clone() const {
  return std::shared_ptr<SearchInfo>(new GameOverSearchInfo(*this));
}

// --- SearchInfoHandle ---

std::shared_ptr<SearchInfo> SearchInfoHandle::Snapshot() const {
  // Null before any SearchInfo was set; otherwise the current object itself, which later changes
  // leave alone because they go to a fresh copy.
  if (!current) return nullptr;
  std::lock_guard<std::mutex> lock(current->mutex);
  return current;
}

SearchInfo& SearchInfoHandle::MakePrivate() {
  // Every change is made on a fresh copy, never in place: a reader may have
  // dropped its snapshot a moment ago, and a reference count read in passing
  // does not order its last reads before our writes.
  std::shared_ptr<SearchInfo> copy;
  {
    std::lock_guard<std::mutex> lock(current->mutex);
    // Copied under the old info's mutex; readers keep the old object.
    copy = current->Clone();
  }
  current = std::move(copy);
  return *current;
}

void SearchInfoHandle::SetDepth(int depth) {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.depth = static_cast<std::int16_t>(depth);
  // A new depth starts with every root move left to search.
  info.moves_left = static_cast<std::int16_t>(info.GetNumberOfRootMoves());
}

void SearchInfoHandle::AddMoveInProgress(Move move) {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.UpdateMovesInProgress({move}, {});
}

void SearchInfoHandle::RemoveMoveInProgress(Move move) {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.UpdateMovesInProgress({}, {move});
}

void SearchInfoHandle::SetBestMove(Move move, const std::vector<Move>& principal_variation,
                                   int score) {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.principal_variation = principal_variation;
  info.score = score;
  info.best_move = info.Translate(move);
}

void SearchInfoHandle::AddNodes(std::uint64_t count, int depth) {
  // A zero count makes no copy.
  if (count == 0) return;
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.AddNodeCount(count, depth);
}

void SearchInfoHandle::Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.Apply(update);
}

void SearchInfoHandle::MarkRunning() {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.running = true;
}

void SearchInfoHandle::MarkFinished() {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  info.end_time = TimePoint::Now();
  info.running = false;
}

void SearchInfoHandle::PonderHit() {
  SearchInfo& info = MakePrivate();
  std::lock_guard<std::mutex> lock(info.mutex);
  // From now on the request counts as normal, and the hit time separates pondering time from
  // thinking time in GetTimeForTimeManager.
  info.request.type = SEARCH_KIND::normal;
  info.ponder_hit_time = TimePoint::Now();
}

}  // namespace ZoraxSearch
