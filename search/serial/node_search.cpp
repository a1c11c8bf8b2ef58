// The recursive null-window node of the serial alpha-beta search. The steps
// are numbered as the node's algorithm is: limits and poll, table, endgame
// databases, threat tracking, stand pat, enhanced cutoffs, null move,
// extensions, futility, internal deepening, the move loop, and the stores.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "board/move_generator.h"
#include "search/serial/pure_search_alg.h"
#include "search/serial/serial_search.h"
#include "search/serial/serial_search_state.h"

namespace ZoraxSearch {
namespace Zorax2 {

using ZoraxBasic::PopCount;
using ZoraxBasic::SquareBit;
using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::PositionType;
using ZoraxEvaluation::ptMiddlegame;
using ZoraxEvaluation::ptOpening;

namespace {

// NodeSearch returns a fail low (a - 1) at this ply or deeper without looking at the position.
constexpr int MAX_PLY = 78;
// Node flags that keep a node from null move, reduction and futility.
constexpr unsigned SPECIAL_NODE_FLAGS = ONLY_ONE_POSSIBLE_MOVE | MATE_THREAT | QUEEN_ATTACKED_TRUE |
                                        TRACKED_THREAT | REPEATED_QUEEN_CHECKS;

// Converts an exact or bounded value into the null-window answer: a when the value reaches a, a -
// 1 otherwise. With a = 40, a value of 50 gives 40 and 30 gives 39.
int Answer(int value, int a) {
  return value >= a ? a : a - 1;
}

// A zero move, such as the null move recorded in path_moves, is never a queen check.
bool IsQueenCheck(Move m) {
  return m != 0 && MovingPiece(m) == QUEEN && CheckBits(m) != 0;
}

bool CapturesOrPromotes(Move m) {
  return m != 0 && (CapturedPiece(m) != 0 || PromotionPiece(m) != 0);
}

// Relies on the order of PositionType: every type after ptMiddlegame counts as an endgame.
bool IsEndgame(PositionType type) {
  return type > ptMiddlegame;
}

// Compares the integer value of the type, so callers list raw type numbers.
bool TypeIn(PositionType type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), int(type)) != types.end();
}

// The piece types of the initial position along the first rank.
constexpr int home_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

// m took a piece other than the queen off its home square on its first rank.
bool LeftHomeSquare(Move m, int mover_side) {
  const int from = MoveFrom(m);
  const int piece = MovingPiece(m);
  // Pawns and the queen never count; the king on its start square does.
  if (piece == PAWN || piece == QUEEN) return false;
  const int first_rank = mover_side == WHITE ? 0 : 7;
  // The rank is from >> 3 and the file from & 7. A white knight leaving square 1 (rank 0, file 1)
  // matches home_rank[1] == KNIGHT.
  return (from >> 3) == first_rank && home_rank[from & 7] == piece;
}

// Rank counted from the side's own first rank: for black, square 8 (rank 1) gives 6.
int RelativeRank(int square, int side) {
  return side == WHITE ? square >> 3 : 7 - (square >> 3);
}

}  // namespace

// Clears all per-ply records: killers, path moves, threat and check records, position types and
// principal variations.
SerialSearchState::SerialSearchState(SEARCH& search_owner)
    : evaluator(nullptr, nullptr), owner(&search_owner) {
  history.Clear();
  for (auto& pair : killers) pair[0] = pair[1] = 0;
  for (auto& move : path_moves) move = 0;
  for (auto& record : threat_records) record = EMPTY_THREAT_RECORD;
  for (auto& type : position_types) type = ZoraxEvaluation::ptInvalid;
  for (auto& row : principal_variations) row[0] = 0;
  history.NewGeneration();
  std::fill(std::begin(check_records), std::end(check_records), CheckRecord{});
}

// Per-search reset; it also sets the table pointer that NodeSearch dereferences.
void SerialSearchState::PrepareSearch(const BOARD& root, TRANSPOSITION_TABLE* search_table,
                                      ZoraxEvaluation::PAWN_HASH_TABLE* pawn_cache,
                                      ZoraxEvaluation::EVALUATION_HASH_TABLE* evaluation_cache) {
  table = search_table;
  evaluator.State().pawn_table = pawn_cache;
  evaluator.State().eval_table = evaluation_cache;
  board = root;
  for (auto& record : threat_records) record = EMPTY_THREAT_RECORD;
  // The countdown and polled_nodes start equal, so the first real poll happens after poll_minimum
  // calls.
  poll_countdown = poll_minimum;
  poll_clock.Restart();
  polled_nodes = poll_countdown;
  statistics.Reset();
  history.NewGeneration();
  std::fill(std::begin(check_records), std::end(check_records), CheckRecord{});
}

// The random generator set here is the one MovePicker uses in NodeSearch.
void SerialSearchState::PrepareRequest(int depth, int side, int draw_contempt) {
  request_depth = depth;
  root_side = side;
  contempt = draw_contempt;
  random = &ZoraxRandom::GetThreadRandomGenerator();
}

// Each call counts one node down; only when the countdown hits zero is the clock read and the next
// interval chosen.
void SerialSearchState::Poll() {
  if (poll_countdown != 0) {
    --poll_countdown;
    return;
  }
  const std::int64_t ms = poll_clock.ElapsedMilliseconds();
  const std::uint64_t n = polled_nodes;
  // Under 100 ms the interval is 0.4 of the nodes so far; otherwise about an eighth of a second of
  // nodes. With n = 200000 and ms = 400: 500 per ms, 500000 / 8 = 62500. The result is clamped to
  // at least poll_minimum and at most the 32-bit limit.
  const std::uint64_t per_interval =
      ms < 100 ? std::uint64_t(double(n) * 0.4) : n / std::uint64_t(ms) * 1000 / 8;
  poll_countdown = std::uint32_t(
      std::min<std::uint64_t>(std::max<std::uint64_t>(poll_minimum, per_interval), 0xffffffffu));
  polled_nodes += poll_countdown;
  owner->SendStatistics();
  // An abort leaves the recursion by exception instead of through the return values.
  if (owner->AbortRequested()) throw PureSearchAlg::SearchInterrupted();
}

// Chooses a piece-count window [lowest, highest] by position type and depth, then probes only when
// the occupancy count (kings included) falls inside it. A value of kind other than zero raises the
// depth thresholds.
bool SerialSearchState::ProbeEndgameTables(int p, int a, int depth, int kind, PositionType type,
                                           int& answer) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const bool both_pawns = white.pawns != 0 && black.pawns != 0;
  const int pieces = PopCount(board.occupancy);
  const bool full_width = kind != 0;
  int lowest = 0;
  int highest = 0;
  // Near the root or right after a capture or promotion, any position of up to six pieces is
  // probed, provided kind is 0 or the depth exceeds 895.
  if ((p < 3 || CapturesOrPromotes(path_moves[p - 1])) && (kind == 0 || depth > 895)) {
    highest = 6;
  } else {
    switch (type) {
      case ZoraxEvaluation::ptRookEndgame:
      case ZoraxEvaluation::ptQueenEndgame:
        // Rook and queen endgames beyond ply 3 need depth; only five pieces qualify, or six when
        // both sides have pawns.
        if (depth <= (full_width ? 384 : 320) && p > 3) return false;
        lowest = 5;
        highest = both_pawns ? 6 : 5;
        break;
      case ZoraxEvaluation::ptKnight_vs_Knight:
      case ZoraxEvaluation::ptSameColorBishops:
      case ZoraxEvaluation::ptOppositeBishops:
        // Minor-piece endgames probe only six-piece positions, and never when both sides have
        // pawns.
        if (depth <= (full_width ? 576 : 448) || both_pawns) return false;
        lowest = highest = 6;
        break;
      case ZoraxEvaluation::ptKnight_vs_Pawns:
      case ZoraxEvaluation::ptBishop_vs_Pawns:
      case ZoraxEvaluation::ptRook_vs_Pawns: {
        // The side holding a knight, bishop, rook or queen is the piece side; the probe needs it
        // pawnless and its opponent with pawns.
        const SquareSet white_pieces = white.knights | white.bishops | white.rooks | white.queens;
        const SideSet& piece_side = white_pieces != 0 ? white : black;
        const SideSet& pawn_side = white_pieces != 0 ? black : white;
        if (depth <= (full_width ? 576 : 448)) return false;
        if (piece_side.pawns != 0 || pawn_side.pawns == 0) return false;
        highest = 6;
        break;
      }
      case ZoraxEvaluation::ptQueen_vs_Pawns: {
        const bool white_queen = white.queens != 0;
        const SideSet& queen_side = white_queen ? white : black;
        const SideSet& pawn_side = white_queen ? black : white;
        // Squares 8-15 for a white queen and 48-55 for a black one: the pawn side's seventh rank,
        // so only pawns one step from promotion make the probe worthwhile.
        const SquareSet seventh = white_queen ? SquareSet{0xff00} : SquareSet{0xff} << 48;
        if (depth <= (full_width ? 512 : 384) || queen_side.pawns != 0 ||
            (pawn_side.pawns & seventh) == 0)
          return false;
        highest = 6;
        break;
      }
      case ZoraxEvaluation::ptPawnEndgame:
        // Without pawns on both sides only three pieces qualify; with them six at enough depth,
        // four otherwise.
        highest = both_pawns ? (depth > (full_width ? 512 : 384) ? 6 : 4) : 3;
        break;
      default:
        return false;
    }
  }
  if (pieces < lowest || pieces > highest) return false;
  std::int32_t g = 0;
  if (ZoraxTablebases::ProbeTablebase(board, g) != ZoraxTablebases::ptrSuccess) return false;
  // A draw scores the draw score; distances are counted from the root.
  const int value = g == 0 ? DrawScore() : g < 0 ? g + p : g + 1 - p;
  answer = Answer(value, a);
  return true;
}

// Returns false only when a full-width generation finds no move, with answer set to mate or
// stalemate; the quiescence branch never reports either.
bool SerialSearchState::GenerateNodeMoves(Move* list, Move*& end, int a, int depth, bool in_check,
                                          unsigned& node_flags, int& answer) {
  const int p = board.ply;
  if (depth <= 0 && !in_check) {
    // Only the move kinds of the mask, no mate or stalemate answer.
    unsigned mask = 0;
    // Checks are generated down to depth -128; deeper, only after repeated queen checks, and then
    // only when a is at least the draw score.
    if (depth >= -128) {
      mask = GEN_CHECKS;
    } else if (p >= 2 && check_records[p - 1].repeated && depth >= -256 &&
               IsQueenCheck(path_moves[p - 2])) {
      mask = a < DrawScore() ? 0u : unsigned(GEN_CHECKS);
    }
    // Further move kinds are added unless a is above 31766; the exact depth -64000 selects a wider
    // mask.
    if (a <= 31766) mask |= depth == -64000 ? 0x51 : 0x11;
    end = mask != 0 ? GenerateLegalMoves(list, board, mask) : list;
    return true;
  }
  end = GenerateLegalMoves(list, board, GEN_EVERYTHING);
  if (end - list == 1) node_flags |= ONLY_ONE_POSSIBLE_MOVE;
  if (end == list) {
    answer = Answer(in_check ? p - 32767 : DrawScore(), a);
    return false;
  }
  return true;
}

// Sums the check, recapture, rook-to-seventh, advanced-pawn and single-reply bonuses; s selects
// the larger values. A single check plus an equal recapture at s = 1 gives 6 + 6 = 12; the total
// is capped at 120 with s, 28 without.
int SerialSearchState::MoveExtension(Move m, int p, int s, unsigned flags, unsigned node_flags,
                                     PositionType type) const {
  const int side = board.side_to_move;
  int extension = 0;
  const int checks = CheckBits(m);
  if (checks == 3)
    extension += 8 * s + 7;
  else if (checks != 0)
    extension += 3 * s + 3;
  const Move previous = path_moves[p - 1];
  if (!(flags & NO_RECAPTURE_EXTENSION) && p > 0 && previous != 0 &&
      MoveTo(m) == MoveTo(previous) && CapturedPiece(m) != 0 && CapturedPiece(previous) != 0 &&
      serial_coarse_value[CapturedPiece(m)] == serial_coarse_value[CapturedPiece(previous)])
    extension += 4 * s + 2;
  const int to = MoveTo(m);
  if (MovingPiece(m) == ROOK && RelativeRank(to, side) == 6 &&
      RelativeRank(MoveFrom(m), side) != 6 &&
      RelativeRank(board.sides[side ^ 1].king_square, side) >= 6)
    extension += s + 1;
  if (MovingPiece(m) == PAWN) {
    const bool endgame = type > ptMiddlegame;
    if (RelativeRank(to, side) == 6) {
      extension += endgame ? (s ? 25 : 15) : 3 * s + 3;
    } else if (RelativeRank(to, side) == 5 && CapturedPiece(m) == 0) {
      // The ray from the destination toward the enemy side; the advance earns the bonus only when
      // no enemy pawn stands on it.
      const SquareSet ahead =
          board_tables.ray[(side == WHITE ? int(DIR_NORTH) : int(DIR_SOUTH)) - 1][to];
      if ((ahead & board.sides[side ^ 1].pawns) == 0) extension += endgame ? (s ? 15 : 8) : s + 1;
    }
  }
  if (node_flags & ONLY_ONE_POSSIBLE_MOVE) extension += s ? 32 : 20;
  return std::min(extension, s ? 120 : 28);
}

// Writes a single bound: a lower bound after a cutoff, an upper bound otherwise, with the other
// side marked empty.
void SerialSearchState::Store(int best, Move m, bool lower_bound, int depth, PositionType type,
                              unsigned node_flags) {
  const int p = board.ply;
  int o = best;
  // Mate scores are moved from root distance to node distance: 32760 at ply 5 is stored as 32765.
  if (best >= 31767)
    o = best + p;
  else if (best < -31766)
    o = best - p;
  TranspositionEntry e{};
  e.key = board.Key();
  e.packed = (std::uint64_t(m) & TTBits::MOVE_MASK) | (lower_bound ? TTBits::LOWER_BOUND : 0) |
             std::uint64_t(type) << TTBits::TYPE_SHIFT |
             std::uint64_t(node_flags & 31) << TTBits::FLAGS_SHIFT;
  // Depth is clamped to fit the 16-bit field.
  const std::int16_t d = std::int16_t(std::clamp(depth, -32767, 32767));
  if (lower_bound) {
    e.lower = std::int16_t(o);
    e.upper = NO_UPPER_BOUND;
    e.lower_depth = d;
    e.upper_depth = NO_DEPTH;
  } else {
    e.lower = NO_LOWER_BOUND;
    e.upper = std::int16_t(o);
    e.lower_depth = NO_DEPTH;
    e.upper_depth = d;
  }
  table->Store(e);
}

// Records the cutoff move as the first killer without duplicating it, credits history for quiet
// moves only, stores a lower bound and returns a.
int SerialSearchState::Cutoff(Move m, int a, int depth, PositionType type, unsigned node_flags) {
  const int p = board.ply;
  // 18.
  if (killers[p][0] != m) {
    killers[p][1] = killers[p][0];
    killers[p][0] = m;
  }
  // Tactical moves are left out of history, since their order comes from their tactical key.
  if (!IsTactical(m)) history.Update(m, board.side_to_move, depth, p);
  Store(a, m, true, depth, type, node_flags);
  return a;
}

// Null-window search: the result is a or more on a fail high and below a otherwise. Children are
// searched at depth e - 64 with bound 1 - a.
int SerialSearchState::NodeSearch(Move* list, int a, int D, int w, PositionType t, unsigned flags) {
  const int p = board.ply;
  // 1.
  if (p >= MAX_PLY) return a - 1;
  // Each node writes its moves after its parent's in move_buffer, so the buffer must hold a full
  // list past this node's start.
  if (list + MAX_MOVES + 1 > move_buffer + MOVE_BUFFER_SIZE)
    throw std::length_error("serial search: move buffer exhausted");
  // 2.
  Poll();
  // 3.
  ++statistics.nodes;
  principal_variations[p][0] = 0;
  // The history bucket advances every eighth ply.
  if (p % 8 == 0) history.AdvanceBucket(std::max(1, p / 8));
  const int c = board.side_to_move;
  // s is 1 for full-width nodes within 1.5 times the requested depth plus two plies; request_depth
  // 10 allows plies up to 17.
  const int s = (D >= 1 && p <= request_depth * 3 / 2 + 2) ? 1 : 0;
  // 4. Mate distance.
  if (a <= p - 32767) return a;
  // The best reachable score is below 32767 - p, so such an a can never be reached.
  if (a >= 32767 - p) return a - 1;
  // 5.
  if (board.IsDrawByRule()) return Answer(DrawScore(), a);
  // 6. The transposition table.
  Move stored = 0;
  unsigned node_flags = 0;
  PositionType type = t;
  {
    Move move = 0;
    PositionType stored_type = t;
    unsigned stored_flags = 0;
    // A bound answer ends the node with the stored move as its principal variation. NO_ANSWER
    // still supplies the move, type and flags; in any other case the type is recomputed after a
    // capture, promotion or an opening piece leaving home.
    switch (table->Probe(board.Key(), p, D, a, move, stored_type, stored_flags)) {
      case TRANSPOSITION_TABLE::AT_LEAST_BOUND:
        principal_variations[p][0] = move;
        principal_variations[p][1] = 0;
        return a;
      case TRANSPOSITION_TABLE::BELOW_BOUND:
        principal_variations[p][0] = move;
        principal_variations[p][1] = 0;
        return a - 1;
      case TRANSPOSITION_TABLE::NO_ANSWER:
        stored = move;
        type = stored_type;
        node_flags = stored_flags & 31;
        break;
      default: {
        const Move m1 = path_moves[p - 1];
        if (m1 != 0 && (CapturesOrPromotes(m1) || (t == ptOpening && LeftHomeSquare(m1, c ^ 1))))
          type = ClassifyPosition(board, t);
        break;
      }
    }
  }
  // A stored move is tested for legality before any use.
  if (stored != 0 && !board.IsLegalStoredMove(stored)) stored = 0;
  position_types[p] = type;
  // 7. Pawn bitbases.
  if (p > 2 && IsEndgame(type)) {
    std::int32_t b = 0;
    // A zero return means the probe succeeded; b is then zero for a draw, negative for a loss and
    // positive for a win.
    if (ZoraxBitbases::ProbeBitbases(board, b) == 0) {
      if (b == 0) return Answer(DrawScore(), a);
      if (b < 0) {
        // A loss only fails low when its score b + p lies below a; otherwise the search goes on.
        if (b + p < a) return a - 1;
      } else {
        return Answer(b + 1 - p, a);
      }
    }
  }
  // 8. Tablebases.
  if (IsEndgame(type)) {
    int answer;
    if (ProbeEndgameTables(p, a, D, w, type, answer)) return answer;
  }
  // 9. Threat tracking.
  int threat_code = -3;
  if (p >= 2) {
    threat_code = TrackThreat(p);
    const ThreatRecord& record = threat_records[p];
    bool threat = (node_flags & TRACKED_THREAT) != 0 || threat_code == 2;
    if (threat_code == 1 && record.pinned >= 0 && record.attacker >= 0 &&
        serial_coarse_value[std::abs(board.squares[record.pinned])] >
            serial_coarse_value[std::abs(board.squares[record.attacker])])
      threat = true;
    if (threat) {
      node_flags |= TRACKED_THREAT;
      flags |= 0xB00;
    }
  }
  // 10. Stand pat, or the repeated-queen-check test in check.
  const bool in_check = board.Current().in_check != 0;
  if (!in_check) {
    // Stand pat in quiescence and in shallow nodes of types 3 to 16, unless a mate threat is
    // recorded.
    if ((D < 1 || (D < 33 && type >= 3 && type <= 16)) && !(node_flags & MATE_THREAT)) {
      if (evaluator.Evaluate(board, a, type) >= a) return a;
    }
  } else if (!(flags & NO_REPEATED_CHECK_TEST) && p >= 3 && IsQueenCheck(path_moves[p - 1]) &&
             IsQueenCheck(path_moves[p - 3])) {
    if (RepeatedQueenCheck(p)) {
      node_flags |= REPEATED_QUEEN_CHECKS;
      flags |= 0x300;
    }
  } else {
    // In check without the queen-check pattern, the repeated-check record of this ply is reset.
    check_records[p].run_count = 0;
    check_records[p].repeated = 0;
  }
  bool generated = false;
  Move* end = list;
  // 11. Enhanced transposition cutoff.
  if (D >= 65 && D <= 128 && IsEndgame(type) && a >= -31766 && a <= 31766 && w == 1 &&
      !(flags & NO_ENHANCED_CUTOFF) && PopCount(board.occupancy) < 11 &&
      !(node_flags & (ONLY_ONE_POSSIBLE_MOVE | REPEATED_QUEEN_CHECKS))) {
    int answer;
    if (!GenerateNodeMoves(list, end, a, D, in_check, node_flags, answer)) return answer;
    generated = true;
    Move* kept = list;
    for (Move* m = list; m < end; ++m) {
      Move move = 0;
      PositionType child_type;
      unsigned child_flags;
      const int probe =
          table->Probe(board.KeyAfterMove(*m), p + 1, D - 64, 1 - a, move, child_type, child_flags);
      if (probe == TRANSPOSITION_TABLE::BELOW_BOUND) {
        principal_variations[p][0] = *m;
        principal_variations[p][1] = 0;
        return Cutoff(*m, a, D, type, node_flags);
      }
      if (probe == TRANSPOSITION_TABLE::AT_LEAST_BOUND && *m != stored) continue;
      *kept++ = *m;
    }
    end = kept;
    // Every move was proven below a, so the node fails low.
    if (end == list) return a - 1;
  }
  // 12. Null move, then the mate-threat probe.
  if (!(flags & NO_NULL_MOVE) && D > 127 && w != 0 && !(node_flags & SPECIAL_NODE_FLAGS) &&
      !in_check && TypeIn(type, {0, 1, 2, 4, 17, 18}) && a <= board.Current().material + 200) {
    const int reduction = D > 549 ? 512 : 256;
    // A zero path move makes the child see no previous capture or queen check.
    path_moves[p] = 0;
    board.MakeNullMove();
    const int r = NodeSearch(end, -a, D - reduction, -w, type, NULL_MOVE_CHILD_FLAGS);
    // The child failing low against -a means the position holds at least a even after passing.
    if (r != -a) {
      board.UnmakeNullMove();
      return a;
    }
    if (!TypeIn(type, {5, 6, 7, 8, 11, 12, 15})) {
      // Does the opponent mate at once after the null move?
      const int mate_bound = 32765 - p;
      // A child reaching 32765 - p means the opponent mates at once; the node is then marked and
      // extended.
      if (NodeSearch(end, mate_bound, D - reduction, -1, type, MATE_THREAT_PROBE_FLAGS) ==
          mate_bound)
        node_flags |= MATE_THREAT;
    }
    board.UnmakeNullMove();
  }
  // 13. Node extension.
  int node_extension = 0;
  // Node extensions apply at D 32 and above, or at any positive depth when w is 0.
  if (D >= 32 || (D >= 1 && w == 0)) {
    if (node_flags & MATE_THREAT) node_extension += s ? 20 : 8;
    if (node_flags & REPEATED_QUEEN_CHECKS) node_extension += 2 + 3 * s;
    if (node_flags & TRACKED_THREAT)
      node_extension += threat_code == 2 ? 4 + 2 * s : threat_code == 1 ? 5 + 3 * s : 5 + s;
    // The queen-attacked test runs once; both outcomes are cached in node_flags and go to the
    // table with them.
    if (!(node_flags & (QUEEN_ATTACKED_TRUE | QUEEN_ATTACKED_FALSE)))
      node_flags |= board.IsQueenAttacked() ? QUEEN_ATTACKED_TRUE : QUEEN_ATTACKED_FALSE;
    if (node_flags & QUEEN_ATTACKED_TRUE) node_extension += 2 + s;
    node_extension = std::min(node_extension, s ? 120 : 28);
  }
  // 14. Futility.
  const int material = board.Current().material;
  bool futility = false;
  int futility_base = 0;
  int node_reduction = 0;
  if (D < 1) {
    // In quiescence, when material + 275 is below a, moves whose gain cannot close the gap are
    // skipped in step c.
    if (a <= 31766 && material + 275 < a) {
      futility = true;
      futility_base = material + 275;
    }
  } else if (!(node_flags & SPECIAL_NODE_FLAGS) && TypeIn(t, {0, 1, 2, 17, 18})) {
    const SideSet& enemy = board.Enemy();
    if (a <= 31766 && D >= 128 && D <= 900 && !(flags & NO_FAR_BELOW_REDUCTION) &&
        enemy.minor_units / 3 + enemy.major_units > 9 && material + 875 < a) {
      // The depth is cut to 250 and the rest kept for the re-search: D = 600 gives node_reduction
      // 350.
      node_reduction = D - 250;
      D = 250;
    }
    if (a <= 31766 && D <= 600 && material + 275 < a) {
      futility = true;
      futility_base = material + 275;
    }
  }
  // Late move pruning needs an opening or middlegame node with a stored move, out of check.
  const bool prune_late_moves = (type == ptOpening || type == ptMiddlegame) && stored != 0 &&
                                !in_check && !(flags & NO_LATE_MOVE_PRUNING) && w != 0;
  // 15. Internal iterative deepening.
  if (D >= (w == 0 ? 128 : 400) && stored == 0) {
    const int r = (D > 549 ? 550 : 100) + (w == 0 ? 250 : 0);
    NodeSearch(end, a, std::max(1, D - r), w, t, flags | INTERNAL_DEEPENING_FLAGS);
    stored = principal_variations[p][0];
    if (stored != 0 && !board.IsLegalStoredMove(stored)) stored = 0;
    // If the enhanced cutoff already filtered the list and the deepening move is not among the
    // kept moves, the node fails low.
    if (generated && stored != 0 && std::find(list, end, stored) == end) return a - 1;
  }
  // 16. The move loop.
  int best = -32767;
  int count = 0;
  int searched = 0;
  Move* children = end;
  // Flag bits 8 and up move down five places into bits 3-7: 0x300 becomes 0x18.
  const unsigned child_flag_base = (flags >> 5) & 0xF8;
  const int s_extension_cap = s ? 150 : 50;
  bool cutoff = false;
  Move cutoff_move = 0;
  // Skipped moves return without searching; a cutoff is reported through cutoff and cutoff_move.
  auto search_move = [&](Move m) {
    // a.
    ++count;
    // At depth below 1 each move must pass MoveWorthSearching, unless in check or the move is the
    // only one.
    if (D < 1 && !in_check && !(node_flags & ONLY_ONE_POSSIBLE_MOVE) &&
        !MoveWorthSearching(m, D, a, type, in_check))
      return;
    // b.
    int extension = MoveExtension(m, p, s, flags, node_flags, type);
    extension = std::min(extension + node_extension, s_extension_cap);
    // c.
    if (futility && CheckBits(m) == 0) {
      int gain = serial_piece_value[CapturedPiece(m)];
      if (PromotionPiece(m) != 0) gain += serial_piece_value[PromotionPiece(m)] - 100;
      if (futility_base + gain < a) return;
    }
    // d.
    int e = extension + D;
    int reduction = node_reduction;
    // From the eleventh move on, a quiet move without extension or history is pruned below D 640
    // and reduced by 192 above it.
    if (!IsTactical(m) && count - 1 > 9 && prune_late_moves && extension == 0 &&
        history.Value(m, c, p) == 0) {
      if (D < 640) return;
      e -= 192;
      reduction += 192;
    }
    // e.
    if (CheckBits(m) == 0 && D >= 192 && !(flags & NO_LATE_MOVE_REDUCTION) && count >= 3 &&
        !(node_flags & SPECIAL_NODE_FLAGS) && !in_check) {
      const int r = (D >= 320 && !IsTactical(m) && count >= 7 && stored != 0 && IsTactical(stored))
                        ? 320
                        : 128;
      e -= r;
      reduction += r;
    }
    // f.
    const unsigned child_flags = child_flag_base | (CheckBits(m) == 3 ? 4u : 0u);
    path_moves[p] = m;
    board.MakeMove(m);
    // Only the first searched child receives -w; later ones get 1. A reduced move that still
    // reaches a is searched again with the reduction restored.
    int v = -NodeSearch(children, 1 - a, e - 64, searched == 0 ? -w : 1, type, child_flags);
    if (reduction > 0 && v >= a)
      v = -NodeSearch(children, 1 - a, e - 64 + reduction, w != 0 ? -1 : 0, type, child_flags);
    board.UnmakeMove(m);
    ++searched;
    // g.
    if (v > best) {
      best = v;
      UpdatePrincipalVariation(principal_variations, m, p);
      if (v >= a) {
        cutoff = true;
        cutoff_move = m;
        return;
      }
    }
    // h.
    if (w == 1) w = -1;
  };
  // The stored move first.
  if (stored != 0) {
    search_move(stored);
    if (cutoff) return Cutoff(cutoff_move, a, D, type, node_flags);
  }
  // The children's list moves past the generated moves.
  if (!generated) {
    int answer;
    if (!GenerateNodeMoves(list, end, a, D, in_check, node_flags, answer)) return answer;
    generated = true;
    children = end;
  }
  if (D > 0 || in_check) {
    // The picker removes the stored move from the list, so it is not searched twice.
    MovePicker picker(*random);
    Move* range_begin = list;
    Move* range_end = list;
    int result;
    do {
      result = picker.Next(list, end, range_begin, range_end, a, stored, w, killers[p][0],
                           killers[p][1], history, type, board);
      for (Move* m = range_begin; m < range_end; ++m) {
        // Key bits in the high part of the word are stripped before searching.
        search_move(*m & MOVE_BITS);
        if (cutoff) return Cutoff(cutoff_move, a, D, type, node_flags);
      }
    } while (result == MovePicker::MORE);
  } else {
    MovePicker::ScoreQuiescenceMoves(*random, list, end, stored, killers[p][0], killers[p][1], a,
                                     board);
    for (Move* m = list; m < end; ++m) {
      // Keys sit in the high bits, so the largest unsigned word is the best move: a selection sort
      // over the keyed list.
      std::iter_swap(m, std::max_element(m, end));
      search_move(*m & MOVE_BITS);
      if (cutoff) return Cutoff(cutoff_move, a, D, type, node_flags);
    }
  }
  // 17. No cutoff.
  if (searched == 0) return a - 1;
  Store(best, principal_variations[p][0], false, D, type, node_flags);
  return best;
}

}  // namespace Zorax2
}  // namespace ZoraxSearch
