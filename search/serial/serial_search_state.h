// The working memory of the serial alpha-beta search and its recursive
// null-window node. Everything a node needs lives here, so a node allocates
// nothing: move lists lie in the move buffer behind the parent's list, the
// principal variation in fixed rows and the ordering keys in the move words.
#pragma once

#include <cstdint>
#include <memory>

#include "board/board.h"
#include "board/move.h"
#include "evaluation/evaluator.h"
#include "evaluation/position_type.h"
#include "foundation/timers.h"
#include "search/messages.h"
#include "search/serial/history_table.h"
#include "search/serial/move_picker.h"
#include "search/serial/serial_transposition_table.h"

namespace ZoraxSearch {

class SEARCH;

namespace Zorax2 {

// Per ply, for the repeated-queen-check test.
struct CheckRecord {
  std::int16_t run_count;
  std::int16_t repeated;  // the repeated-checks flag
  std::int16_t king_square;
  std::int16_t material;
  SquareSet neighbours;  // squares next to the checked king holding its own pieces
};

// Per ply, the pin tracked along the path.
struct ThreatRecord {
  std::int16_t pinned;    // -1 for none
  std::int16_t attacker;  // the pinning piece's square
  std::int32_t side;      // the attacker's colour
};
inline constexpr ThreatRecord EMPTY_THREAT_RECORD{-1, -2, -1};

// Flags of a node (bits of a 32-bit word); bits 8-12 pass to the children
// as bits 3-7.
enum SearchNodeFlag : unsigned {
  NO_NULL_MOVE = 1,
  NO_ENHANCED_CUTOFF = 2,
  NO_RECAPTURE_EXTENSION = 4,
  NO_FAR_BELOW_REDUCTION = 8,
  CARRIED_THREAT = 16,
  NO_REPEATED_CHECK_TEST = 32,
  NO_LATE_MOVE_PRUNING = 64,
  NO_LATE_MOVE_REDUCTION = 128
};
// Fixed flag words.
inline constexpr unsigned ROOT_CHILD_FLAGS = 1121;
inline constexpr unsigned NULL_MOVE_CHILD_FLAGS = 3173;
inline constexpr unsigned MATE_THREAT_PROBE_FLAGS = 127;
inline constexpr unsigned INTERNAL_DEEPENING_FLAGS = 99;

class SerialSearchState {
 public:
  static constexpr int PLIES = 80;
  // One full generation for every ply a node can reach.
  static constexpr int MOVE_BUFFER_SIZE = PLIES * (MAX_MOVES + 1);
  static constexpr std::uint32_t POLL_MINIMUM = 10000;

  explicit SerialSearchState(SEARCH& owner);
  SerialSearchState(const SerialSearchState&) = delete;
  SerialSearchState& operator=(const SerialSearchState&) = delete;

  // Per search: the root position, empty threat records, the poll fields,
  // a new history generation and zeroed check records.
  void PrepareSearch(const BOARD& root, TRANSPOSITION_TABLE* table,
                     ZoraxEvaluation::PAWN_HASH_TABLE* pawn_cache,
                     ZoraxEvaluation::EVALUATION_HASH_TABLE* evaluation_cache);
  // Per request, on the thread that runs it.
  void PrepareRequest(int request_depth, int root_side, int contempt);

  // The null-window node: a when the position's value (side to move's view)
  // is at least a, a - 1 when it is below. list is where this node's move
  // list starts; depth in 1/64 ply; node kind 0 for the root's children, 1
  // expected to fail high, -1 expected to fail low. Raises
  // PureSearchAlg::SearchInterrupted when the abort flag is found set.
  int NodeSearch(Move* list, int a, int depth, int kind, ZoraxEvaluation::PositionType hint,
                 unsigned flags);

  // The draw score of the side to move: the contempt from the root side's view.
  int DrawScore() const { return board.side_to_move == root_side ? contempt : -contempt; }

  // Threat tracking at ply p >= 2 from the last two path moves: a code from
  // -3 to 2; writes the threat record of ply p.
  int TrackThreat(int p);
  // The threat test of a bishop, rook or queen on square a against the piece
  // on square b, the attacker being of side s.
  bool ThreatTest(int a, int b, int s) const;
  // The repeated-queen-check test at ply p (side to move in check); writes
  // the check record of ply p.
  bool RepeatedQueenCheck(int p);
  // The quiescence filter of a move at depth <= 0.
  bool MoveWorthSearching(Move m, int depth, int a, ZoraxEvaluation::PositionType type,
                          bool in_check) const;

  BOARD board;
  Move move_buffer[MOVE_BUFFER_SIZE];
  PrincipalVariationArray principal_variations;
  Move killers[PLIES][2];
  HistoryTable history;
  // The move made from each ply of the current path (0 for a null move).
  Move path_moves[PLIES];
  CheckRecord check_records[PLIES];
  ThreatRecord threat_records[PLIES];
  ZoraxEvaluation::PositionType position_types[PLIES];
  ZoraxEvaluation::Evaluator evaluator;
  // The node count since the last report.
  SearchStatistics statistics;
  std::uint32_t poll_minimum = POLL_MINIMUM;
  std::uint32_t poll_countdown = POLL_MINIMUM;
  std::uint64_t polled_nodes = POLL_MINIMUM;
  Stopwatch poll_clock;
  SEARCH* owner;

  // Set per search and per request.
  TRANSPOSITION_TABLE* table = nullptr;
  SerialRandom* random = nullptr;
  int request_depth = 1;
  int root_side = 0;
  int contempt = 0;

 private:
  // Node helpers; each returns true when it answered the node (answer set).
  bool ProbeEndgameTables(int p, int a, int depth, int kind, ZoraxEvaluation::PositionType type,
                          int& answer);
  // Generates the node's moves into list; returns false when the node is
  // answered instead (no legal move: mate or stalemate).
  bool GenerateNodeMoves(Move* list, Move*& end, int a, int depth, bool in_check,
                         unsigned& node_flags, int& answer);
  int MoveExtension(Move m, int p, int s, unsigned flags, unsigned node_flags,
                    ZoraxEvaluation::PositionType type) const;
  // Step 18: the killers, the history and the lower-bound store.
  int Cutoff(Move m, int a, int depth, ZoraxEvaluation::PositionType type, unsigned node_flags);
  void Store(int best, Move m, bool lower_bound, int depth, ZoraxEvaluation::PositionType type,
             unsigned node_flags);
  void Poll();
};

}  // namespace Zorax2
}  // namespace ZoraxSearch
