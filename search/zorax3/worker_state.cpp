/*
 * Implements the per-thread search state. The constructor seeds the generator, clears the caches
 * and sets up the move stack and the poll. Repoll turns the elapsed time into the next node
 * countdown, and a cyclic pool hands out node records. MoveListSpace lends each node a slice of
 * the move stack and gives it back when it goes, so the lists nest like the recursion. The free
 * functions generate and classify moves, and replay or print a node's path by walking the parent
 * links back to the root.
 */
#include "search/zorax3/worker_state.h"

#include <cstring>

#include "board/move_generator.h"
#include "board/move_notation.h"
#include "search/zorax3/search_wide_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

WorkerState::WorkerState(std::uint64_t id, std::shared_ptr<ZoraxEvaluation::PAWN_HASH_TABLE> pawn,
                         std::shared_ptr<ZoraxEvaluation::EVALUATION_HASH_TABLE> evaluation)
    : worker_id(id),
      random(ZoraxRandom::MersenneGenerator<unsigned long>::DEFAULT_SEED),
      pawn_table(std::move(pawn)),
      evaluation_table(std::move(evaluation)),
      evaluator(pawn_table.get(), evaluation_table.get()),
      move_stack_top(nullptr),
      move_stack_end(nullptr),
      move_stack(new Move[MOVE_STACK_WORDS]) {
  // 2. The seed counter gives each new worker state its own sequence.
  random.Seed(ZoraxRandom::NextRandomSeed());
  // 4.
  std::memset(record_states, 0, sizeof(record_states));
  std::memset(records, 0, sizeof(records));
  see_cache.Clear();
  std::memset(killers, 0, sizeof(killers));
  history.Clear();
  history.NewGeneration();
  // Set here and not in the initializer list: move_stack is the last member, so it is built only
  // after every other member.
  move_stack_top = move_stack.get();
  move_stack_end = move_stack.get() + MOVE_STACK_WORDS;
  // 5.
  poll_countdown = poll_minimum;
  poll_clock.Restart();
  polled_nodes = poll_countdown;
}

WorkerState::~WorkerState() = default;

void WorkerState::Repoll(const SharedState& context) {
  // 2. About 125 ms of nodes at this worker's average rate.
  const std::int64_t t = poll_clock.ElapsedMilliseconds();
  const std::uint64_t n = polled_nodes;
  // The integer rate comes first: 400000 nodes over 200 ms gives 2000 per ms, and times 1000/8
  // that is a countdown of 250000. Under 100 ms the countdown is 0.4 of the nodes so far; it is
  // then raised to poll_minimum and capped at the 32-bit range.
  std::uint64_t next = t >= 100 ? n / static_cast<std::uint64_t>(t) * 1000 / 8
                                : static_cast<std::uint64_t>(static_cast<float>(n) * 0.4f);
  if (next < poll_minimum) next = poll_minimum;
  if (next > 0xffffffffu) next = 0xffffffffu;
  poll_countdown = static_cast<std::uint32_t>(next);
  polled_nodes += poll_countdown;
  // 3.
  ReportSearchedNodes(statistics.nodes_counter, context);
  // Zeroed so that the next report counts from this point on.
  statistics.nodes_counter = 0;
}

SearchState* WorkerState::TakeRecord() {
  // Three rounds: a held-back record (state 2) is free by the third visit.
  for (int looked = 0; looked < 3 * NODE_RECORDS; ++looked) {
    const std::uint64_t i = record_cursor;
    record_cursor = (record_cursor + 1) % NODE_RECORDS;
    std::uint8_t& state = record_states[i];
    if (state == RECORD_IN_USE) continue;
    if (state != RECORD_FREE && --state != RECORD_FREE) continue;
    state = RECORD_IN_USE;
    return &records[i];
  }
  return nullptr;
}

void WorkerState::GiveBackRecord(SearchState* record, std::uint8_t state) {
  // record must point into this worker's records array; its index is the pointer difference.
  const std::uint64_t i = static_cast<std::uint64_t>(record - records);
  record_states[i] = state;
  // When the cursor sits just past this record, as after taking it (take 5 leaves the cursor at
  // 6), it steps back so the next TakeRecord looks here first. Index 1023 with the cursor at 0
  // matches too, through the wrap.
  if ((i + 1) % NODE_RECORDS == record_cursor) record_cursor = i;
}

MoveListSpace::MoveListSpace(WorkerState& worker_)
    : worker(worker_), saved_top(worker_.move_stack_top), begin(worker_.move_stack_top) {
  // With fewer than MOVE_LIST_ROOM words left above the top, the list goes to a heap buffer that
  // this object owns and frees.
  if (worker.move_stack_end - saved_top < MOVE_LIST_ROOM) {
    overflow.reset(new Move[MOVE_LIST_ROOM]);
    begin = overflow.get();
  }
}

void MoveListSpace::Commit(Move* end, bool align_to_64_bytes) {
  if (overflow) return;  // the stack top stays where it was
  if (align_to_64_bytes) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(end);
    // Rounds up to the next multiple of 64 bytes, e.g. 0x1004 to 0x1040, so the next list starts
    // on a 64-byte boundary.
    end = reinterpret_cast<Move*>((address + 63) & ~std::uintptr_t{63});
  }
  worker.move_stack_top = end;
}

MoveListClass GenerateMovesAndClassify(Move* buffer, const BOARD& board, unsigned mask,
                                       Move*& end) {
  end = GenerateLegalMoves(buffer, board, mask);
  // For other masks the count does not tell mate or stalemate, so MORE_MOVES is returned.
  if (mask != GEN_EVERYTHING) return MORE_MOVES;
  const std::ptrdiff_t count = end - buffer;
  if (count >= 2) return MORE_MOVES;
  if (count == 1) return ONE_MOVE;
  return board.Current().in_check ? CHECKMATE : STALEMATE;
}

void ReplayPath(const SearchState* node, BOARD& board) {
  if (!node) return;
  // The recursion reaches the root first, so the moves are made in path order; the recursion is as
  // deep as the path is long.
  ReplayPath(node->parent, board);
  if (node->move == INVALID)
    board.MakeNullMove();
  else
    board.MakeMove(node->move);
}

std::string PathText(const SearchState* node) {
  if (!node) return std::string();
  std::string before = PathText(node->parent);
  const std::string own = node->move == INVALID ? "<null-move>" : MoveToLongText(node->move);
  return before.empty() ? own : before + " " + own;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
