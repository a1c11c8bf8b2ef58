// Everything a node needs besides its position that belongs to the thread
// running it: statistics, the node-count poll, a random generator, the
// evaluator with this worker's own caches, the move stack, the node-record
// pool, the exchange cache, killer moves and the history table. A WorkerState
// is used by its thread only, without locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/move.h"
#include "board/static_exchange.h"
#include "evaluation/evaluation_hash_table.h"
#include "evaluation/evaluator.h"
#include "evaluation/pawn_hash_table.h"
#include "foundation/random.h"
#include "foundation/timers.h"
#include "search/zorax3/history_table.h"
#include "search/zorax3/search_state.h"
#include "search/zorax3/search_statistics.h"

namespace ZoraxSearch {
namespace Zorax3Search {

struct SharedState;

// Room one move list may take: every legal move, a terminator and the
// rounding to 64 bytes.
inline constexpr int MOVE_LIST_ROOM = MAX_MOVES + 1 + 16;

class WorkerState {
 public:
  // Room for a full list at every ply of the board's ply stack. A thread that
  // helps other splits while it waits can nest deeper; such lists go to the
  // heap (see MoveListSpace).
  static constexpr int MOVE_STACK_WORDS = BOARD::PLY_RECORDS * MOVE_LIST_ROOM;
  static constexpr int NODE_RECORDS = 1024;

  // Record states of the pool.
  enum : std::uint8_t { RECORD_FREE = 0, RECORD_IN_USE = 3, RECORD_HELD_BACK = 2 };

  WorkerState(std::uint64_t worker_id, std::shared_ptr<ZoraxEvaluation::PAWN_HASH_TABLE> pawn_table,
              std::shared_ptr<ZoraxEvaluation::EVALUATION_HASH_TABLE> evaluation_table);
  ~WorkerState();
  WorkerState(const WorkerState&) = delete;
  WorkerState& operator=(const WorkerState&) = delete;

  void CountNode() { ++statistics.nodes_counter; }
  // The node-count poll. When the countdown runs out: a new countdown (about
  // 125 ms of this worker's nodes) and the node count reported; returns true
  // then.
  bool Poll(const SharedState& context) {
    if (poll_countdown != 0) {
      --poll_countdown;
      return false;
    }
    Repoll(context);
    return true;
  }

  // The pool: a free record (state 3 from now on), or null when all 1024 are
  // in use (the caller keeps the record on its own stack then). The scan is
  // bounded: held-back records become free within two rounds.
  SearchState* TakeRecord();
  // state 0 (reuse at once) or 2 (held back: an exception passed).
  void GiveBackRecord(SearchState* record, std::uint8_t state = RECORD_FREE);

  std::uint64_t worker_id;
  WorkerStatistics statistics;
  std::uint32_t poll_minimum = 1;
  std::uint32_t poll_countdown = 0;
  std::uint64_t polled_nodes = 0;
  Stopwatch poll_clock;
  ZoraxRandom::MersenneGenerator<unsigned long> random;
  std::shared_ptr<ZoraxEvaluation::PAWN_HASH_TABLE> pawn_table;
  std::shared_ptr<ZoraxEvaluation::EVALUATION_HASH_TABLE> evaluation_table;
  ZoraxEvaluation::Evaluator evaluator;
  // Where the next move list is generated; lists of the nodes on this
  // worker's current path lie below it.
  Move* move_stack_top;
  Move* move_stack_end;
  std::uint64_t record_cursor = 0;
  std::uint8_t record_states[NODE_RECORDS];
  SearchState records[NODE_RECORDS];
  SeeCache see_cache;
  Move killers[BOARD::PLY_RECORDS][2];
  HistoryTable history;

 private:
  void Repoll(const SharedState& context);

  std::unique_ptr<Move[]> move_stack;
};

// The space of one node's move list: on the worker's move stack when it has
// room, else on the heap. Restores the move-stack top when it goes, also when
// an exception passes.
class MoveListSpace {
 public:
  explicit MoveListSpace(WorkerState& worker);
  ~MoveListSpace() { worker.move_stack_top = saved_top; }
  MoveListSpace(const MoveListSpace&) = delete;
  MoveListSpace& operator=(const MoveListSpace&) = delete;

  Move* Begin() const { return begin; }
  // Moves the stack top behind the list (rounded up to 64 bytes when asked).
  void Commit(Move* end, bool align_to_64_bytes);

 private:
  WorkerState& worker;
  Move* const saved_top;
  Move* begin;
  std::unique_ptr<Move[]> overflow;
};

// Classes of a generated position (mask 255 only).
enum MoveListClass { MORE_MOVES = 0, STALEMATE = 1, CHECKMATE = 2, ONE_MOVE = 3 };

// Generates the legal moves of the kinds in mask into buffer; the class is
// computed only for mask 255.
MoveListClass GenerateMovesAndClassify(Move* buffer, const BOARD& board, unsigned mask, Move*& end);

// Makes on board, root first, the move of every record of node's ancestry,
// node's own included; a record whose move is 0 is a null move.
void ReplayPath(const SearchState* node, BOARD& board);
// "e2e4 <null-move> ..." (diagnostics).
std::string PathText(const SearchState* node);

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
