/*
 * Runs the full-width null-window nodes of the search, as one template in a serial and a parallel
 * form. Run takes a node through fixed steps: table probe, endgame probes, stand pat, null move
 * and internal deepening. It then runs a staged move loop in which each move passes through
 * SearchOne and SearchChild and the node ends in FailHigh or FailLow, which store the table entry
 * and update killers and history. The parallel form may hand the rest of its sorted list to
 * ParallelSplit, whose tasks call the static SearchChild with their own worker. Scoped helpers
 * undo moves and return child records while an exception unwinds.
 */
#include "search/zorax3/search_nodes.h"

#include <atomic>
#include <optional>

#include "bitbases/pawn_bitbases.h"
#include "board/move_generator.h"
#include "evaluation/position_type.h"
#include "foundation/os_dependent.h"
#include "search/zorax3/move_ordering.h"
#include "search/zorax3/parallel_split.h"
#include "search/zorax3/search_flags.h"
#include "search/zorax3/transposition_table.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxSearch {
namespace Zorax3Search {

using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::PositionType;

namespace {

// Being mated at ply p scores p - MATE; Run compares such mate distances with the bound.
constexpr int MATE = 32767;
// Depth (1/64 ply) up to which a node out of check may stand pat.
constexpr int STAND_PAT_DEPTH = 32;

bool InRange(int type, int low, int high) {
  return type >= low && type <= high;
}

// Quiet: captures, promotes and checks nothing (bits 15-22 clear).
bool IsQuiet(Move move) {
  return !IsTactical(move);
}

// A node record for a child: from the worker's pool, else (pool exhausted)
// the caller's own stack slot. Given back when it goes; held back (state 2)
// when an exception passes.
class ChildRecord {
 public:
  // With from_pool false, or when the pool gives nothing, the record is the member local, so get()
  // never yields null.
  ChildRecord(WorkerState& worker_, bool from_pool) : worker(worker_) {
    record = from_pool ? worker.TakeRecord() : nullptr;
    pooled = record != nullptr;
    if (!pooled) record = &local;
  }
  // Comparing the uncaught-exception count with the count at construction tells an unwind that
  // began inside this scope apart from one already running.
  ~ChildRecord() {
    if (pooled)
      worker.GiveBackRecord(record, std::uncaught_exceptions() > exceptions_at_start
                                        ? WorkerState::RECORD_HELD_BACK
                                        : WorkerState::RECORD_FREE);
  }
  ChildRecord(const ChildRecord&) = delete;
  ChildRecord& operator=(const ChildRecord&) = delete;
  SearchState& operator*() { return *record; }
  SearchState* get() { return record; }

 private:
  WorkerState& worker;
  SearchState* record;
  SearchState local{};
  bool pooled = false;
  int exceptions_at_start = std::uncaught_exceptions();
};

// Makes a move and takes it back when it goes, also when an exception passes.
class MadeMove {
 public:
  MadeMove(BOARD& board_, Move move_) : board(board_), move(move_) { board.MakeMove(move); }
  ~MadeMove() { board.UnmakeMove(move); }
  MadeMove(const MadeMove&) = delete;
  MadeMove& operator=(const MadeMove&) = delete;

 private:
  BOARD& board;
  Move move;
};

class MadeNullMove {
 public:
  explicit MadeNullMove(BOARD& board_) : board(board_) { board.MakeNullMove(); }
  ~MadeNullMove() { board.UnmakeNullMove(); }
  MadeNullMove(const MadeNullMove&) = delete;
  MadeNullMove& operator=(const MadeNullMove&) = delete;

 private:
  BOARD& board;
};

// The parts of a node that its child searches read; fixed while a split runs.
struct NodeView {
  // Lets the static SearchChild, as run by split tasks, work without a FullWidthNode; node
  // supplies depth, flags and the excluded move.
  SearchState* node;
  int bound;
  PositionType type;
  Move table_move;
  int kind;
  bool in_check;
};

// The full-width node of either kind.
template <bool Parallel>
class FullWidthNode {
 public:
  // kind is copied out of the record because SearchOne changes it after the first move.
  FullWidthNode(SearchState& s_, BOARD& board_, WorkerState& worker_, SharedState& context_)
      : s(s_),
        board(board_),
        worker(worker_),
        context(context_),
        root(context_.search_wide_state->GetRootSearch()),
        table(context_.search_wide_state->GetTranspositionTable()),
        b(s_.bound),
        p(board_.ply),
        kind(s_.kind) {}

  Result Run();

  // A child search: the score of the move from this node's view.
  static int SearchChild(const NodeView& view, Move m, int index, int extension, BOARD& board,
                         WorkerState& worker, SharedState& context);

 private:
  int DrawResult() const { return ContemptRule(root.DrawScore(board.side_to_move), b); }
  PositionType TypeOfNode() const;
  NodeView View() const { return NodeView{&s, b, type, table_move, kind, in_check}; }
  // One move of the loop; true when it failed high (result set).
  bool SearchOne(Move m, Result& result);
  int SingularExtension();
  Move FindMoveByShallowSearch();
  Result FailHigh(Move m);
  Result FailLow();
  Result Split(Move* current, Move* end);

  SearchState& s;
  BOARD& board;
  WorkerState& worker;
  SharedState& context;
  Zorax3SearchAlg& root;
  TranspositionTable& table;
  const int b;
  const int p;
  int kind;
  PositionType type = ZoraxEvaluation::ptInvalid;
  Move table_move = INVALID;
  unsigned flags = 0;
  bool type_from_table = false;
  bool in_check = false;
  Move first_move_searched = INVALID;
  int searched = 0;
};

// The parent's hint is kept unless the last move could change the type: a capture, a promotion or,
// in the opening, a rook, knight, bishop or king leaving its back-rank home. The mover is the side
// not to move, hence the xor. Example: a white knight from square 6 gives rank 0 and file 6,
// START_PIECE[6] is KNIGHT, so the position is classified again.
template <bool Parallel>
PositionType FullWidthNode<Parallel>::TypeOfNode() const {
  // 8.
  const PositionType hint = static_cast<PositionType>(s.position_type);
  const Move move = s.move;
  if (move == INVALID) return hint;
  if (CapturesOrPromotes(move)) return ClassifyPosition(board, hint);
  if (hint == ZoraxEvaluation::ptOpening) {
    // A piece leaving its starting square on the back rank (not the queen).
    static constexpr int START_PIECE[8] = {ROOK, KNIGHT, BISHOP, 0, KING, BISHOP, KNIGHT, ROOK};
    const int mover = board.side_to_move ^ 1;
    const int from = MoveFrom(move);
    const int back_rank = mover == WHITE ? 0 : 7;
    if ((from >> 3) == back_rank && (from & 7) != 3 && MovingPiece(move) == START_PIECE[from & 7])
      return ClassifyPosition(board, hint);
  }
  return hint;
}

template <bool Parallel>
Result FullWidthNode<Parallel>::Run() {
  // 1. Shallow nodes may stand pat, which reads the pawn-cache slot too.
  table.Prefetch(board.Key());
  // The pawn entry is read only by the stand-pat evaluation of step 10, which has the same depth
  // limit.
  if (s.depth <= STAND_PAT_DEPTH)
    worker.evaluator.PrefetchPawnEntry(board, static_cast<PositionType>(s.position_type));
  // 2.
  if (p >= LAST_NODE_PLY) return Result{INVALID, b - 1};
  // 3.
  worker.CountNode();
  worker.history.OnNodeEntered(p);
  // 4.
  if (p - MATE >= b) return Result{INVALID, b};
  if (MATE - p <= b) return Result{INVALID, b - 1};
  // 5.
  if (board.IsDrawByRule()) return Result{INVALID, DrawResult()};
  // 6. The node count goes out about every 125 ms; the abort flag (one byte
  // that the monitor writes once) is read at every node, so that a search
  // that must give way stops at once.
  worker.Poll(context);
  // Unwinds through every MadeMove and ChildRecord below, restoring the board.
  if (root.IsAborted()) throw Zorax3SearchAlg::SearchInterrupted();
  // 7.
  if (s.excluded_move == INVALID) {
    Move m = INVALID;
    PositionType t = ZoraxEvaluation::ptInvalid;
    unsigned f = 0;
    const TTProbeResult r = table.Probe(board, s.depth, b, m, t, f);
    // A hit counts only when its move is legal here. A bounded hit answers at once with that move;
    // any other hit seeds the move, flags and type.
    if (r != ttMiss && m != INVALID && board.IsLegalStoredMove(m)) {
      if (r == ttAtLeastBound) return Result{m, b};
      if (r == ttBelowBound) return Result{m, b - 1};
      table_move = m;
      flags = f;
      type = t;
      type_from_table = true;
    }
  }
  // 8.
  if (!type_from_table) type = TypeOfNode();
  in_check = board.Current().in_check != 0;
  // 9. Endgame databases.
  if (type >= 2) {
    std::int32_t v = 0;
    // A return of 0 means the position is known. A positive v becomes v + 1 - p, so v = 500 at p =
    // 4 reaches any b <= 497. An inconclusive comparison goes on to the next probe.
    if (ZoraxBitbases::ProbeBitbases(board, v) == 0) {
      if (v == 0) return Result{INVALID, DrawResult()};
      if (v > 0 && v + 1 - p >= b) return Result{INVALID, b};
      if (v < 0 && v + p < b) return Result{INVALID, b - 1};
    }
    // -1000000 means no answer; a gate draw becomes the root's draw score.
    int g = TablebaseProbeGate(board, s, kind, type);
    if (g != -1000000) {
      if (g == 0) g = root.DrawScore(board.side_to_move);
      return Result{INVALID, g >= b ? b : b - 1};
    }
  }
  // 10. Stand pat.
  if (!in_check && s.depth <= STAND_PAT_DEPTH && !InRange(type, 3, 16) &&
      worker.evaluator.Evaluate(board, b, type) >= b)
    return Result{INVALID, b};
  // 11. Null move.
  if (!in_check && !(s.flags & NODE_NO_NULL_MOVE) &&
      !(flags & (SearchFlags::OnlyOnePossibleMove | SearchFlags::MateThreat |
                 SearchFlags::QueenAttackedTrue)) &&
      kind != 0 && s.depth >= 65 && type != 3 && !InRange(type, 5, 16)) {
    // The child's bound 1 - b makes its answers 1 - b and -b negate to b - 1 and b, and only b
    // cuts off. Example: with b = 10, the child answers -10 and the score is 10. Depth drops three
    // plies.
    ChildRecord child(worker, Parallel);
    *child = SearchState{&s,
                         INVALID,
                         INVALID,
                         static_cast<std::int16_t>(1 - b),
                         type,
                         static_cast<std::int16_t>(s.depth - 192),
                         NULL_MOVE_CHILD_FLAGS,
                         0};
    int score;
    {
      MadeNullMove pass(board);
      score = -SearchByParallelRule(*child, board, worker, context).score;
    }
    if (score == b) return Result{INVALID, b};
  }
  // 12. Internal iterative deepening.
  if (Parallel && table_move == INVALID && s.excluded_move == INVALID &&
      s.depth >= (kind == 0 ? 320 : 512))
    table_move = FindMoveByShallowSearch();
  // 13. Move loop.
  Result result;
  // Stage 1: the table move.
  if (table_move != INVALID) {
    // A cutoff here saves generating moves. With the stored OnlyOnePossibleMove flag this was the
    // only move, so a fail low ends the node.
    if (SearchOne(table_move, result)) return result;
    if (flags & SearchFlags::OnlyOnePossibleMove) return FailLow();
  }
  // Stage 2: generate.
  MoveListSpace space(worker);
  Move* const first = space.Begin();
  Move* end = nullptr;
  const MoveListClass list_class = GenerateMovesAndClassify(first, board, GEN_EVERYTHING, end);
  space.Commit(end, Parallel);
  if (list_class == STALEMATE) return Result{INVALID, DrawResult()};
  // Mate at this ply scores p - MATE, which reaches b only when b <= p - MATE.
  if (list_class == CHECKMATE) return Result{INVALID, b <= p - MATE ? b : b - 1};
  // The flag goes into the entry that FailHigh or FailLow stores. The single move is skipped if it
  // was already searched as the table move.
  if (list_class == ONE_MOVE) {
    flags |= SearchFlags::OnlyOnePossibleMove;
    if ((*first & MOVE_BITS) != table_move && SearchOne(*first & MOVE_BITS, result)) return result;
    return FailLow();
  }
  // Stage 3: order.
  if (s.depth > 0 || in_check) {
    MoveBatchPicker picker;
    const MoveBatchPicker::Inputs inputs{&board,
                                         b,
                                         kind,
                                         Parallel,
                                         type,
                                         table_move,
                                         worker.killers[p][0],
                                         worker.killers[p][1],
                                         &worker.history,
                                         &worker.see_cache,
                                         &worker.random};
    for (;;) {
      Move *batch_start = nullptr, *batch_end = nullptr;
      const unsigned batch = picker.NextBatch(first, end, batch_start, batch_end, inputs);
      // At a MAY_SPLIT batch the parallel node stops picking batches. If nothing has been searched
      // yet, it searches the first move alone; a list of at most two moves is searched here
      // without a split.
      if (Parallel && (batch & MAY_SPLIT)) {
        // Stage 5: the split takes the whole sorted list.
        Move* current = first;
        if (searched == 0 && first_move_searched == INVALID) {
          if (end - current <= 2) {
            for (; current != end; ++current)
              if (SearchOne(*current & MOVE_BITS, result)) return result;
            return FailLow();
          }
          if (SearchOne(*current++ & MOVE_BITS, result)) return result;
        }
        return Split(current, end);
      }
      // Stage 4: the moves of the batch.
      const bool select = !Parallel && !(batch & IN_ORDER);
      // Only the serial form selects, and only in batches not marked IN_ORDER.
      if (select && batch_start != batch_end) SelectHighest(batch_start, batch_end);
      for (Move* current = batch_start; current != batch_end; ++current) {
        PrepareNextMove(current + 1, batch_end, select, board, table, worker);
        if (SearchOne(*current & MOVE_BITS, result)) return result;
      }
      if (batch & LAST_BATCH) break;
    }
  } else {
    // At depth 0 or below and out of check, all moves are ordered at once by the quiescence
    // ordering.
    QuiescenceMoveOrder(first, end, table_move, worker.killers[p][0], worker.killers[p][1], b,
                        board, worker.see_cache);
    for (Move* current = first; current != end; ++current) {
      if (!Parallel) SelectHighest(current, end);
      if (SearchOne(*current & MOVE_BITS, result)) return result;
    }
  }
  return FailLow();
}

template <bool Parallel>
bool FullWidthNode<Parallel>::SearchOne(Move m, Result& result) {
  // 1.
  const bool first = first_move_searched == INVALID;
  if (first) first_move_searched = m;
  // 2.
  int extension = 0;
  // Only for the first move of a table hit, at 8 plies or deeper, at ply 2 or more, and with b
  // clear of mate scores.
  if (first && type_from_table && s.depth >= 512 && p >= 2 && b <= 31767 && b >= -31767)
    extension = SingularExtension();
  // 3.
  const int score = SearchChild(View(), m, searched, extension, board, worker, context);
  // 4.
  if (score >= b) {
    result = FailHigh(m);
    return true;
  }
  // 5.
  ++searched;
  // Once the first move fails low, a principal-line node becomes -1. Its later moves may then be
  // futility-pruned, and its children get kind 1.
  if (kind == 0) kind = -1;
  return false;
}

template <bool Parallel>
int FullWidthNode<Parallel>::SingularExtension() {
  // Searches the same position at half depth with the table move excluded and a bound 50 lower.
  // Example: b = 100 gives a test bound of 50, and the excluded move answers 49. If the test
  // answers 49, no other move reached 50, so the table move gains one ply (64).
  const int bound = b - 50;
  const SearchState record{s.parent,
                           s.move,
                           table_move,
                           static_cast<std::int16_t>(bound),
                           type,
                           static_cast<std::int16_t>(s.depth / 2),
                           static_cast<std::uint16_t>(s.flags | VERIFICATION_FLAGS),
                           static_cast<std::int8_t>(kind)};
  int score;
  // s.depth >= 640 means the test depth reaches PARALLEL_DEPTH.
  if (Parallel) {
    ChildRecord test(worker, true);
    *test = record;
    score = s.depth >= 640 ? ParallelNode(*test, board, worker, context).score
                           : SerialNode(*test, board, worker, context).score;
  } else {
    SearchState test = record;
    score = SerialNode(test, board, worker, context).score;
  }
  return score < bound ? 64 : 0;
}

template <bool Parallel>
Move FullWidthNode<Parallel>::FindMoveByShallowSearch() {
  // Example: s.depth 512 with kind 1 gives (512 - 128) / 2 = 192, below PARALLEL_DEPTH, so a
  // serial node runs.
  int depth = s.depth - 128;
  if (kind != 0) depth /= 2;
  ChildRecord shallow(worker, true);
  *shallow = SearchState{s.parent,
                         s.move,
                         INVALID,
                         static_cast<std::int16_t>(b),
                         type,
                         static_cast<std::int16_t>(depth),
                         static_cast<std::uint16_t>(s.flags | VERIFICATION_FLAGS),
                         static_cast<std::int8_t>(kind)};
  const Result found = depth < PARALLEL_DEPTH ? SerialNode(*shallow, board, worker, context)
                                              : ParallelNode(*shallow, board, worker, context);
  return found.move;
}

template <bool Parallel>
int FullWidthNode<Parallel>::SearchChild(const NodeView& view, Move m, int index, int extension,
                                         BOARD& board, WorkerState& worker, SharedState& context) {
  const SearchState& s = *view.node;
  // The excluded move answers b - 1 unmade. Futility does the same for a non-checking move within
  // two plies of the horizon, off the principal line, 275 material short of b and losing exchange
  // value.
  const int b = view.bound;
  // 1.
  if (m == s.excluded_move) return b - 1;
  // 2.
  const int d = s.depth + extension;
  // 3. Futility.
  if ((m & MOVE_CHECK_BITS) == 0 && d <= 128 && view.kind != 0 && b <= 31766 &&
      board.Current().material + 275 < b && worker.see_cache.Lookup(board, m) < -20)
    return b - 1;
  // 4. Reduction.
  int r = 0;
  // From the fifth move, the child is two plies shallower. A quiet ninth-or-later move at 5 plies
  // or more after a tactical table move loses five plies instead.
  if (index >= 4 && !(s.flags & NODE_NO_REDUCTION) && !view.in_check) {
    r = 128;
    if (IsQuiet(m) && index >= 8 && d >= 320 && view.table_move != INVALID &&
        !IsQuiet(view.table_move))
      r = 320;
  }
  // 5.-6.
  for (;;) {
    // Only the parallel form uses the pool; a fresh record is taken on each pass.
    ChildRecord child(worker, Parallel);
    *child = SearchState{&s,
                         m,
                         INVALID,
                         static_cast<std::int16_t>(1 - b),
                         view.type,
                         static_cast<std::int16_t>(d - r - 64),
                         ChildFlags(s.flags),
                         static_cast<std::int8_t>(-view.kind)};
    int score;
    {
      PrefetchChild(board, m, context.search_wide_state->GetTranspositionTable(), worker);
      MadeMove made(board, m);
      // The serial form never opens a parallel node.
      if (Parallel)
        score = -SearchByParallelRule(*child, board, worker, context).score;
      else if (child.get()->depth <= 0)
        score = -QuiescenceNode(*child, board, worker, context).score;
      else
        score = -SerialNode(*child, board, worker, context).score;
    }
    // A reduced child reaching b is rerun once unreduced. Example: d = 256 gives child depth 64
    // first and 192 on the rerun.
    if (r == 0 || score != b) return score;
    r = 0;  // the reduced search reached b: search again at full depth
  }
}

template <bool Parallel>
Result FullWidthNode<Parallel>::FailHigh(Move m) {
  // 1.
  if (s.excluded_move == INVALID)
    TranspositionBucket::Store(table.BucketOf(board.Key()), board, m, s.depth, true, b, type, flags,
                               table.Age());
  // 2.
  Move* killers = worker.killers[p];
  // Example: killers [A, B] after cutoff C become [C, A]; a cutoff by A leaves them as they are.
  if (CapturedPiece(m) == 0 && killers[0] != m) {
    killers[1] = killers[0];
    killers[0] = m;
  }
  // 3.
  if (IsQuiet(m)) worker.history.Update(m, board.side_to_move, s.depth, p);
  // 4.
  return Result{m, b};
}

template <bool Parallel>
Result FullWidthNode<Parallel>::FailLow() {
  CHECKED_ASSERT(first_move_searched != INVALID, "This assertion may be too strict");
  // With no best move tracked, the first move searched is stored and reported.
  if (s.excluded_move == INVALID)
    TranspositionBucket::Store(table.BucketOf(board.Key()), board, first_move_searched, s.depth,
                               false, b, type, flags, table.Age());
  return Result{first_move_searched, b - 1};
}

template <bool Parallel>
Result FullWidthNode<Parallel>::Split(Move* current, Move* end) {
  // 2.
  const int n = static_cast<int>(end - current);
  if (n == 0) return FailLow();
  // 3. Any thread of the arena may search the remaining moves.
  const NodeView view = View();
  const std::uint64_t splitting_worker = worker.worker_id;
  const std::uint64_t split_key = board.Key();
  // Split tasks number their moves after those already searched, so reductions treat them as late
  // moves.
  const int searched_before = searched;
  SearchWideState& wide = *context.search_wide_state;
  const SplitOutcome outcome = ParallelSplit(n, [&](int i) {
    // 1.
    WorkerState& thread_worker = wide.GetCurrentWorkerState();
    // 2. The node's own board only on the splitting thread while it still
    // stands at the split; else a copy rebuilt from the root position.
    BOARD* use = &board;
    std::optional<BOARD> copy;
    bool own = false;
    if (thread_worker.worker_id == splitting_worker) {
      own = board.Key() == split_key;
      ++(own ? thread_worker.statistics.keys_do_not_match.no
             : thread_worker.statistics.keys_do_not_match.yes);
    }
    if (!own) {
      ++thread_worker.statistics.stolen_tasks_counter;
      copy.emplace(wide.GetRootSearch().RootPosition());
      ReplayPath(view.node, *copy);
      use = &*copy;
    }
    // 3.-5.
    const Move m = current[i] & MOVE_BITS;
    return SearchChild(view, m, i + searched_before, 0, *use, thread_worker, context) >= view.bound;
  });
  // 4.
  const Move cutoff = outcome.cutoff >= 0 ? current[outcome.cutoff] & MOVE_BITS : INVALID;
  if (first_move_searched == INVALID)
    first_move_searched = cutoff != INVALID ? cutoff : (*current & MOVE_BITS);
  // 5.
  if (cutoff == INVALID && outcome.cancelled) throw SearchTreeBecameIrrelevant();
  if (cutoff != INVALID) return FailHigh(cutoff);
  return FailLow();
}

}  // namespace

template <>
Result SearchPosition<false, false>(SearchState& node, BOARD& board, WorkerState& worker,
                                    SharedState& context) {
  return FullWidthNode<false>(node, board, worker, context).Run();
}

template <>
Result SearchPosition<false, true>(SearchState& node, BOARD& board, WorkerState& worker,
                                   SharedState& context) {
  return FullWidthNode<true>(node, board, worker, context).Run();
}

Result SerialNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context) {
  return SearchPosition<false, false>(node, board, worker, context);
}

Result ParallelNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context) {
  return SearchPosition<false, true>(node, board, worker, context);
}

Result SearchByParallelRule(SearchState& node, BOARD& board, WorkerState& worker,
                            SharedState& context) {
  if (node.depth <= 0) return QuiescenceNode(node, board, worker, context);
  if (node.depth < PARALLEL_DEPTH) return SerialNode(node, board, worker, context);
  return ParallelNode(node, board, worker, context);
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
