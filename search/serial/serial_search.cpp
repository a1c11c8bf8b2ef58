/*
 * SEARCH is the serial alpha-beta search behind PureSearchAlg. RegisterHashtables declares its
 * hash tables and FetchHashtables binds them; StartSearch needs that, then copies the game and
 * root board, prepares the node state and lists root moves with empty lines. Each request calls
 * BeginRequest, finds the move's record and runs SearchRootChild once for a bound test, or
 * repeatedly under HomeInOnRootValue for a value. Every child search posts its node count and
 * stores the move's line in its record, which seeds the transposition table before that move is
 * searched again.
 */
#include "search/serial/serial_search.h"

#include <algorithm>
#include <stdexcept>

#include "board/move_generator.h"
#include "foundation/hashtable_controller.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "search/search_info.h"
#include "search/serial/root_value_search.h"

namespace ZoraxSearch {

using Zorax2::TRANSPOSITION_TABLE;
using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::EVALUATION_HASH_TABLE;
using ZoraxEvaluation::PAWN_HASH_TABLE;
using ZoraxEvaluation::PositionType;
using ZoraxEvaluation::ptInvalid;

namespace {

// Byte sizes: a 512 KiB floor for the transposition table, and 256 KiB to 8 MiB with 4 MiB
// preferred for the caches.
constexpr std::uint64_t MINIMUM_TABLE_BYTES = 524288;
constexpr std::uint64_t CACHE_MINIMUM_BYTES = 262144;
constexpr std::uint64_t CACHE_PREFERRED_BYTES = 4194304;
constexpr std::uint64_t CACHE_MAXIMUM_BYTES = 8388608;

// Each factory builds its table at the smallest size and resizes it; a
// table that cannot grow stays small after the warning.
template <typename Table>
std::unique_ptr<AbstractHashtable> MakeTable(std::uint64_t bytes) {
  auto table = std::make_unique<Table>();
  if (!table->Resize(bytes)) WarnMinimumSizeTable(table->Name());
  return table;
}

// The search info of a serial search: node counts arrive as SearchStatistics.
class SearchSerialSearchInfo : public SearchInfo {
 public:
  using SearchInfo::SearchInfo;
  // Built with new because make_shared cannot reach the private copy constructor.
  std::shared_ptr<SearchInfo> Clone() const override {
    return std::shared_ptr<SearchInfo>(new SearchSerialSearchInfo(*this));
  }
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) override {
    // Only SearchStatistics updates count, added at the current depth; other update types are
    // ignored.
    if (const auto* statistics = dynamic_cast<const SearchStatistics*>(&update))
      AddNodeCount(statistics->nodes, GetDepth());
  }

 private:
  SearchSerialSearchInfo(const SearchSerialSearchInfo& other) = default;
  [[maybe_unused]] std::uint64_t reserved[2] = {0, 0};
};

// The bound the child must reach for the move to stay below b + 1, with the
// mate parity: winning mate scores are even.
int ChildBound(int b) {
  // b = 10 gives 11; b = 31767 gives 31768, which is even; b = 31768 gives 31770; b = -31769 gives
  // -31768, raised to -31767 by the last step.
  int next = b + 1;
  if (b > 31766 && (b + 1) % 2 != 0) next = b + 2;
  if (next < -31767) next += 1;
  return next;
}

}  // namespace

void LogCrossedBounds(int lower, int upper) {
  PrintLogOnlyMessage("error: lowerbound and upperbound crossed!\n", "lowerbound=", lower,
                      ", upperbound=", upper, "\n");
}

SEARCH::SEARCH() : state(std::make_unique<Zorax2::SerialSearchState>(*this)) {}

SEARCH::~SEARCH() = default;

void SEARCH::RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) {
  scope.Declare(ZoraxTexts::ZORAX2_TRANSPOSITION_TABLE_PATH,
                HashtableDeclaration(MINIMUM_TABLE_BYTES, budget_bytes, budget_bytes),
                &MakeTable<TRANSPOSITION_TABLE>);
  scope.Declare(
      ZoraxTexts::PAWN_CACHE_PATH,
      HashtableDeclaration(CACHE_MINIMUM_BYTES, CACHE_PREFERRED_BYTES, CACHE_MAXIMUM_BYTES),
      &MakeTable<PAWN_HASH_TABLE>);
  scope.Declare(
      ZoraxTexts::EVALUATION_CACHE_PATH,
      HashtableDeclaration(CACHE_MINIMUM_BYTES, CACHE_PREFERRED_BYTES, CACHE_MAXIMUM_BYTES),
      &MakeTable<EVALUATION_HASH_TABLE>);
}

void SEARCH::FetchHashtables(HashtableScope& scope) {
  transposition_table = std::dynamic_pointer_cast<TRANSPOSITION_TABLE>(
      scope.Get(ZoraxTexts::ZORAX2_TRANSPOSITION_TABLE_PATH));
  pawn_cache = std::dynamic_pointer_cast<PAWN_HASH_TABLE>(scope.Get(ZoraxTexts::PAWN_CACHE_PATH));
  evaluation_cache = std::dynamic_pointer_cast<EVALUATION_HASH_TABLE>(
      scope.Get(ZoraxTexts::EVALUATION_CACHE_PATH));
}

std::shared_ptr<SearchInfo> SEARCH::StartSearch(const SearchRequest& request,
                                                const UserBoard& search_game,
                                                const RootMoveList& driver_root_moves) {
  // FetchHashtables must have run; a missing or wrongly typed table fails here.
  if (!transposition_table || !pawn_cache || !evaluation_cache)
    throw std::logic_error("the serial search has no hash tables");
  // 1.
  transposition_table->NewSearch();
  pawn_cache->NewSearch();
  evaluation_cache->NewSearch();
  // 2.
  game = search_game;
  root = game.CurrentBoard();
  // 3. The draw score follows the side to move of this root.
  state->PrepareSearch(root, transposition_table.get(), pawn_cache.get(), evaluation_cache.get());
  ApplyDrawScore();
  // 4.
  RootMoveList list;
  list.BuildRootMoves(game);
  root_moves.clear();
  for (std::size_t i = 0; i < list.size(); ++i)
    root_moves.push_back(RootMoveRecord{list[i].move, {}});
  // 5.
  return std::make_shared<SearchSerialSearchInfo>(request, search_game, driver_root_moves);
}

SEARCH::RootMoveRecord& SEARCH::FindRootMove(Move move) {
  for (RootMoveRecord& record : root_moves)
    if (record.move == move) return record;
  throw std::invalid_argument("not a root move of the search");
}

void SEARCH::BeginRequest(int depth, bool full) {
  request_depth = depth;
  full_window = full;
  state->PrepareRequest(depth, root.side_to_move, contempt);
}

std::int32_t SEARCH::SearchFullWindow(const ScoreWindow& window,
                                      const ScoreWindow& aspiration_window, Move move, int depth,
                                      std::vector<Move>& principal_variation) {
  BeginRequest(depth, true);
  RootMoveRecord& record = FindRootMove(move);
  const PositionType type = ClassifyPosition(root, ptInvalid);
  // The first test value is the aspiration window's midpoint: [-30, 50] gives 10.
  const int s = (aspiration_window.low + aspiration_window.high) / 2;
  const int value = SearchRootMove(record, type, depth, window.low, window.high, s);
  principal_variation = record.principal_variation;
  return ClassifyAgainstWindow(value, window);
}

std::int32_t SEARCH::SearchNullWindow(int bound, Move move, int depth,
                                      std::vector<Move>& principal_variation) {
  BeginRequest(depth, false);
  RootMoveRecord& record = FindRootMove(move);
  const PositionType type = ClassifyPosition(root, ptInvalid);
  const bool at_most_bound = TestRootMove(record, type, bound, depth);
  principal_variation = record.principal_variation;
  return at_most_bound ? FAIL_LOW_VALUE : FAIL_HIGH_VALUE;
}

bool SEARCH::ReachesBound(int bound, Move move, int depth, std::vector<Move>& principal_variation) {
  // SearchNullWindow here fails high only above bound, and a value of at least bound is one above
  // bound - 1, so the test is asked one lower.
  return SearchNullWindow(bound - 1, move, depth, principal_variation) == FAIL_HIGH_VALUE;
}

// Searches the child at 64 * depth - 64 (depth 5 gives 256) against child_bound, then unmakes the
// move and rebuilds the record's line. On any exception the board is reset to root and the
// exception passes on to the request thread.
int SEARCH::SearchRootChild(RootMoveRecord& record, PositionType type, int depth, int child_bound) {
  Zorax2::SerialSearchState& s = *state;
  // 1.
  SeedPrincipalVariation(record.principal_variation);
  // 2.
  s.path_moves[0] = record.move;
  s.board.MakeMove(record.move);
  int r;
  try {
    r = s.NodeSearch(s.move_buffer, child_bound, 64 * depth - 64, 0, type,
                     Zorax2::ROOT_CHILD_FLAGS);
  } catch (...) {
    // The interrupted path leaves the board: the next request starts at the root.
    s.board = root;
    throw;
  }
  // 5.
  s.board.UnmakeMove(record.move);
  SendStatistics();
  // 6.
  Zorax2::UpdatePrincipalVariation(s.principal_variations, record.move, 0);
  ExtractPrincipalVariation(record);
  return r;
}

// Example: b = 10 gives child_bound -10, and the move counts as at most 10 only when the child
// returns exactly -10.
bool SEARCH::TestRootMove(RootMoveRecord& record, PositionType type, int b, int depth) {
  // 3.
  const int child_bound = 1 - ChildBound(b);
  // 7. The opponent reached its bound: the move stays at most b.
  return SearchRootChild(record, type, depth, child_bound) == child_bound;
}

int SEARCH::SearchRootMove(RootMoveRecord& record, PositionType type, int depth, int lower,
                           int upper, int s) {
  // A test value passes when the child, searched against 1 - test_value, returns -test_value: for
  // 20 the bound is -19 and a result of -20 counts.
  return HomeInOnRootValue(lower, upper, s, depth, contempt, [&](int test_value) {
    return -SearchRootChild(record, type, depth, 1 - test_value) == test_value;
  });
}

// The count covers nodes since the previous send and is then reset, so Apply adds each batch once.
void SEARCH::SendStatistics() {
  auto* update = new SearchStatistics();
  update->nodes = state->statistics.nodes;
  state->statistics.Reset();
  PostToDriver(ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE,
               static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(update));
}

// Replays the stored line from the root, stopping at its first illegal move or near the ply limit.
// After the first move, the line's move is stored only where the table holds no move, flagged when
// it is the sole legal move.
void SEARCH::SeedPrincipalVariation(const std::vector<Move>& line) {
  if (line.empty()) return;
  BOARD position = root;
  PositionType type = ClassifyPosition(position, ptInvalid);
  Move moves[MAX_MOVES + 1];
  for (std::size_t i = 0; i < line.size() && position.ply < BOARD::PLY_RECORDS - 2; ++i) {
    const Move* end = GenerateLegalMoves(moves, position, GEN_EVERYTHING);
    if (std::find(static_cast<const Move*>(moves), end, line[i]) == end) return;
    if (i > 0) {
      Move stored;
      int depth;
      if (!transposition_table->GetMove(position.Key(), stored, depth)) {
        transposition_table->Store(TRANSPOSITION_TABLE::MakeEntry(
            position.Key(), line[i], type, end - moves == 1, position.IsQueenAttacked(), false));
      }
    }
    position.MakeMove(line[i]);
    if (i > 0) type = ClassifyPosition(position, type);
  }
}

// Takes the line from the first PV row while its moves stay legal. It then extends the line with
// transposition-table moves until a miss, an illegal move, a draw by rule or the ply limit, which
// ends the loop even if the table moves cycle.
void SEARCH::ExtractPrincipalVariation(RootMoveRecord& record) {
  BOARD position = root;
  std::vector<Move> line;
  auto legal = [&position](Move m) {
    Move moves[MAX_MOVES + 1];
    const Move* end = GenerateLegalMoves(moves, position, GEN_EVERYTHING);
    return m != 0 && std::find(static_cast<const Move*>(moves), end, m) != end;
  };
  const Move* row = state->principal_variations[0];
  for (int i = 0; i < Zorax2::PV_ROWS && row[i] != 0; ++i) {
    if (position.ply >= BOARD::PLY_RECORDS - 1 || !legal(row[i])) break;
    line.push_back(row[i]);
    position.MakeMove(row[i]);
  }
  while (position.ply <= BOARD::PLY_RECORDS - 2 && !position.IsDrawByRule()) {
    Move move = 0;
    PositionType type;
    unsigned flags;
    if (transposition_table->Probe(position.Key(), position.ply, 0, 32767, move, type, flags) ==
            TRANSPOSITION_TABLE::MISS ||
        !legal(move))
      break;
    line.push_back(move);
    position.MakeMove(move);
  }
  record.principal_variation = std::move(line);
}

void SEARCH::ApplyDrawScore() {
  // The evaluator keeps the draw score from white's view.
  const int white_view = root.side_to_move == BLACK ? -contempt : contempt;
  state->evaluator.State().draw_score = std::int16_t(white_view);
}

void SEARCH::SetContempt(std::int16_t value) {
  // An unchanged value keeps the tables; a change clears the transposition table and evaluation
  // cache, so entries made under the old draw score are dropped.
  if (value == contempt) return;
  contempt = value;
  ApplyDrawScore();
  if (transposition_table) transposition_table->Clear();
  if (evaluation_cache) evaluation_cache->Clear();
}

void SEARCH::SetPersonality(std::int16_t personality) {
  // The tables are cleared on every call, even for an unchanged value.
  state->evaluator.State().phase_override = personality;
  if (transposition_table) transposition_table->Clear();
  if (evaluation_cache) evaluation_cache->Clear();
}

}  // namespace ZoraxSearch
