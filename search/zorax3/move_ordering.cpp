/*
 * Scores move words for ordering by writing a 9-bit key above the move bits, so comparing whole
 * words ranks them by key first. MoveBatchPicker is a stage machine kept across calls of
 * NextBatch. It removes the table move, keys and sorts the tactical moves, places the killers,
 * then keys quiet moves by history and finally by compile-time square tables. It hands out one
 * batch per stage, or the whole list at the end. QuiescenceMoveOrder keys a list in one pass, and
 * the two gates decide whether a move or a tablebase probe is taken.
 */
#include "search/zorax3/move_ordering.h"

#include <algorithm>
#include <array>

#include "bitbases/zorax_tablebases.h"
#include "foundation/basic.h"
#include "search/zorax3/worker_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

using ZoraxEvaluation::PositionType;

namespace {

// --- Static ordering tables ---------------------------------------------

// Distance of a square from the centre in king steps: 0 (d4, e4, d5, e5) to 3.
constexpr int CentreDistance(int square) {
  // f and r are odd numbers from -7 to 7, measured from the board's middle. For d4, f = r = -1,
  // giving (1 - 1) / 2 = 0; for a1, f = r = -7, giving (7 - 1) / 2 = 3.
  const int f = 2 * (square & 7) - 7, r = 2 * (square >> 3) - 7;
  const int af = f < 0 ? -f : f, ar = r < 0 ? -r : r;
  return ((af > ar ? af : ar) - 1) / 2;
}

struct StaticTables {
  // [set A = 0, set B = 1][piece 1..6][square]; entries 0..200.
  std::uint8_t squares[2][7][64];
  std::uint8_t piece_byte[2][7];
};

// Built at compile time. Pawns, rooks and the set-A king read rank (and file); the other entries
// read the centre distance. Squares are from white's view, and the picker mirrors them for black.
constexpr StaticTables BuildStaticTables() {
  StaticTables t{};
  constexpr std::uint8_t pawn_a[8][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 4, 8, 8, 4, 0, 0},
                                         {0, 2, 8, 20, 20, 8, 2, 0},
                                         {4, 6, 12, 24, 24, 12, 6, 4},
                                         {16, 18, 24, 32, 32, 24, 18, 16},
                                         {200, 200, 200, 200, 200, 200, 200, 200},
                                         {0, 0, 0, 0, 0, 0, 0, 0}};
  constexpr std::uint8_t pawn_b_rank[8] = {0, 0, 10, 20, 40, 100, 200, 0};
  constexpr std::uint8_t king_a_first[8] = {38, 30, 20, 0, 2, 11, 30, 24};
  constexpr std::uint8_t king_a_second[8] = {16, 12, 6, 0, 0, 0, 12, 16};
  constexpr std::uint8_t knight_a[4] = {40, 28, 14, 0}, knight_b[4] = {30, 20, 10, 0};
  constexpr std::uint8_t bishop_a[4] = {24, 18, 10, 4}, bishop_b[4] = {20, 15, 10, 5};
  constexpr std::uint8_t queen_a[4] = {10, 8, 4, 0}, queen_b[4] = {16, 12, 8, 4};
  constexpr std::uint8_t king_b[4] = {40, 30, 15, 0};
  constexpr std::uint8_t rook_a_file[8] = {2, 2, 4, 6, 6, 4, 2, 2};
  for (int sq = 0; sq < 64; ++sq) {
    const int file = sq & 7, rank = sq >> 3, cd = CentreDistance(sq);
    t.squares[0][PAWN][sq] = pawn_a[rank][file];
    t.squares[1][PAWN][sq] = pawn_b_rank[rank];
    t.squares[0][KNIGHT][sq] = knight_a[cd];
    t.squares[1][KNIGHT][sq] = knight_b[cd];
    t.squares[0][BISHOP][sq] = bishop_a[cd];
    t.squares[1][BISHOP][sq] = bishop_b[cd];
    t.squares[0][ROOK][sq] = rank == 6 ? 20 : rank == 7 ? 5 : rook_a_file[file];
    t.squares[1][ROOK][sq] = rank == 6 ? 20 : 6;
    t.squares[0][QUEEN][sq] = queen_a[cd];
    t.squares[1][QUEEN][sq] = queen_b[cd];
    t.squares[0][KING][sq] = rank == 0 ? king_a_first[file] : rank == 1 ? king_a_second[file] : 0;
    t.squares[1][KING][sq] = king_b[cd];
  }
  constexpr std::uint8_t bytes_a[7] = {0, 8, 16, 8, 6, 10, 0};
  constexpr std::uint8_t bytes_b[7] = {0, 0, 8, 8, 6, 16, 8};
  for (int piece = 0; piece < 7; ++piece) {
    t.piece_byte[0][piece] = bytes_a[piece];
    t.piece_byte[1][piece] = bytes_b[piece];
  }
  return t;
}

constexpr StaticTables STATIC_TABLES = BuildStaticTables();

// Indexed like the piece tables; QuiescenceMoveGate sums these as the material gain of a capture
// or promotion.
constexpr int PIECE_VALUE[7] = {0, 100, 305, 315, 500, 1020, 0};
constexpr int PIECE_RANK[7] = {0, 0, 3, 3, 5, 9, 0};

bool IsSetA(PositionType type) {
  return type == ZoraxEvaluation::ptOpening || type == ZoraxEvaluation::ptMiddlegame;
}

int KingDistance(int a, int b) {
  return board_tables.distance[a][b];
}

int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

// Moves the word at from into position to (to <= from), shifting the words
// between one place back.
void MoveWordBack(Move* to, Move* from) {
  const Move word = *from;
  // Shifts [to, from) up by one place over the saved word at from. With to at a and from at c, [a,
  // b, c] becomes [c, a, b].
  std::copy_backward(to, from, from + 1);
  *to = word;
}

// The list position of a move (bits 0-22) in [first, end), or end.
Move* FindMove(Move* first, Move* end, Move move) {
  for (Move* p = first; p != end; ++p)
    if ((*p & MOVE_BITS) == (move & MOVE_BITS)) return p;
  return end;
}

// Moves the words matching pred to the front of [first, end), keeping their
// order; returns the end of the front part.
template <typename Pred>
Move* GatherFront(Move* first, Move* end, Pred pred) {
  return std::stable_partition(first, end, pred);
}

}  // namespace

int CaptureBonus(int captured_piece) {
  static constexpr int BONUS[7] = {0, 4, 5, 5, 6, 10, 0};
  return BONUS[captured_piece];
}

int CheckBonus(int check_bits, int bound) {
  static constexpr int NORMAL[4] = {0, 15, 10, 65};
  static constexpr int MATING[4] = {0, 70, 50, 75};
  return bound <= 31766 ? NORMAL[check_bits] : MATING[check_bits];
}

// Division truncates toward zero: e = -50 gives -3 - 8 = -11, e = 100 gives 6, and e = 200 gives
// 25 + 15 = 40.
int ExchangeTerm(int e) {
  if (e < -10) return e / 16 - 8;
  if (e >= 151) return e / 8 + 15;
  return e / 16;
}

int StaticSquareValue(bool set_a, int piece, int square) {
  return STATIC_TABLES.squares[set_a ? 0 : 1][piece][square];
}

int StaticPieceByte(bool set_a, int piece) {
  return STATIC_TABLES.piece_byte[set_a ? 0 : 1][piece];
}

void SelectHighest(Move* current, Move* end) {
  Move* best = current;
  // Whole words are compared, so the key decides first and the move bits break ties.
  for (Move* p = current + 1; p < end; ++p)
    if (*p > *best) best = p;
  std::swap(*current, *best);
}

unsigned MoveBatchPicker::NextBatch(Move* first, Move*& end, Move*& batch_start, Move*& batch_end,
                                    const Inputs& in) {
  const BOARD& board = *in.board;
  // Stages fall through, so outside batch mode one call runs every remaining stage. Batch mode
  // requires a serial search, kind not -1, no table move and more than 6 moves; it returns after
  // each non-empty stage. The saved boundary pointers index the caller's list.
  switch (stage) {
    case 0: {
      // 1. Killers that equal the table move were searched with it.
      Move killer1 = in.killer1, killer2 = in.killer2;
      if (killer1 == in.table_move)
        killer1 = INVALID;
      else if (killer2 == in.table_move)
        killer2 = INVALID;
      // 4. The table move was searched before the list was made.
      if (in.table_move != INVALID) {
        // Matching ignores key bits. Removing the move shifts the tail down and shortens the
        // caller's list through end.
        Move* found = FindMove(first, end, in.table_move);
        if (found != end) {
          std::copy(found + 1, end, found);
          --end;
        }
      }
      // 2.
      batch_mode = !in.parallel && in.kind != -1 && in.table_move == INVALID && end - first > 6;
      // 3. Tactical pass.
      tactical_end = GatherFront(first, end, [](Move m) { return IsTactical(m); });
      const int enemy_king = board.Enemy().king_square;
      for (Move* p = first; p != tactical_end; ++p) {
        const Move m = *p;
        const int promotion = PromotionPiece(m);
        int key;
        // Bishop and rook promotions, and knight promotions without a direct check, get the lowest
        // tactical key, 256.
        if (promotion == BISHOP || promotion == ROOK ||
            (promotion == KNIGHT && !GivesDirectCheck(m))) {
          key = 256;
        } else {
          const int e = in.see_cache->Lookup(board, m);
          // A capture with bonus 5, no check and exchange value 100 scores 5 + 0 + 325 + 6 = 336.
          // With exchange value 300 it scores 5 + 325 + 52 = 382.
          int s = CaptureBonus(CapturedPiece(m)) + CheckBonus(CheckBits(m), in.bound) + 325;
          if (GivesDirectCheck(m) && e >= -10) {
            if (MovingPiece(m) == QUEEN) {
              const int distance = KingDistance(MoveTo(m), enemy_king);
              s += distance == 1 ? 75 : distance == 2 ? 10 : 6;
            } else {
              s += 4;
            }
          }
          s += ExchangeTerm(e);
          key = Clamp(s, 256, 511);
        }
        *p = WithKey(m, key);
      }
      // 5. The promising tactical moves form the first batch.
      first_batch_end = GatherFront(first, tactical_end, [](Move m) { return m >= 0xaf000000u; });
      // Key 350 shifted into bits 23-31 is 0xaf000000, so the first batch holds moves keyed 350 or
      // more: 382 above qualifies, 336 does not.
      SortMovesByScore(first, first_batch_end);
      // 6. Killer 1 at the front of the first batch, or after at most two
      // promising tactical moves.
      for (int k = 0; k < 2; ++k) {
        const Move killer = k == 0 ? killer1 : killer2;
        if (killer == INVALID) continue;
        // A tactical killer is searched for among the tactical moves and a quiet killer among the
        // rest. A killer not in the list is skipped.
        Move* found = IsTactical(killer) ? FindMove(first, tactical_end, killer)
                                         : FindMove(tactical_end, end, killer);
        if (found == (IsTactical(killer) ? tactical_end : end)) continue;
        if (found < first_batch_end) {
          if (k == 0) MoveWordBack(first, found);
          continue;
        }
        const std::ptrdiff_t size = first_batch_end - first;
        // Killer 1 goes after at most two first-batch moves, and killer 2 goes at the batch's end.
        // With a first batch of 0, 1 or 5 moves, killer 1 lands at index 0, 1 or 2.
        Move* position = k == 0 ? first + std::min<std::ptrdiff_t>(size, 2) : first_batch_end;
        const bool was_quiet = found >= tactical_end;
        // Inserting shifts every word from position to found up by one. When found was quiet, the
        // last tactical word crosses tactical_end, so that boundary grows as well.
        MoveWordBack(position, found);
        ++first_batch_end;
        // 7. A quiet killer counts as tactical from now on.
        if (was_quiet) ++tactical_end;
      }
      // 8.
      stage = 1;
      if (batch_mode && first_batch_end != first) {
        batch_start = first;
        batch_end = first_batch_end;
        return IN_ORDER;
      }
    }
      [[fallthrough]];
    case 1:
      // 9. The other tactical moves.
      SortMovesByScore(first_batch_end, tactical_end);
      stage = 2;
      if (batch_mode && tactical_end != first_batch_end) {
        batch_start = first_batch_end;
        batch_end = tactical_end;
        return IN_ORDER;
      }
      [[fallthrough]];
    case 2: {
      // 10. Quiet moves with a history.
      const int side = board.side_to_move, ply = board.ply;
      for (Move* p = tactical_end; p != end; ++p) {
        const int h = in.history->Value(*p, side, ply);
        // h / 128 maps 0..65535 onto 0..511. The max keeps small histories nonzero (h = 50 gives
        // key 1), so the gather below can tell them apart.
        if (h != 0) *p = WithKey(*p, std::max(h / 128, 1));
      }
      history_end = GatherFront(tactical_end, end, [](Move m) { return KeyOf(m) != 0; });
      SortMovesByScore(tactical_end, history_end);
      stage = 3;
      if (batch_mode && history_end != tactical_end) {
        batch_start = tactical_end;
        batch_end = history_end;
        return IN_ORDER;
      }
    }
      [[fallthrough]];
    case 3: {
      // 11. The remaining quiet moves by the static tables.
      const bool set_a = IsSetA(in.type);
      // XOR with 56 mirrors the rank, so black's moves read the tables from white's side.
      const int flip = board.side_to_move == BLACK ? 56 : 0;
      for (Move* p = history_end; p != end; ++p) {
        const Move m = *p;
        const int piece = MovingPiece(m);
        const int r = static_cast<int>((*in.random)() & 7);
        const int k = StaticSquareValue(set_a, piece, MoveTo(m) ^ flip) +
                      StaticPieceByte(set_a, piece) + r + 50 -
                      StaticSquareValue(set_a, piece, MoveFrom(m) ^ flip) / 2;
        // A move from a square worth 200 to one worth 0 scores at most 16 + 7 + 50 - 100 = -27,
        // and its word stays unchanged.
        if (k > 0) *p = WithKey(m, std::min(k, 511));
      }
      stage = 4;
      // 12.
      if (batch_mode) {
        // This batch is unsorted and lacks IN_ORDER, so the caller selects the highest word each
        // time.
        batch_start = history_end;
        batch_end = end;
        return LAST_BATCH;
      }
      SortMovesByScore(history_end, end);
      if (in.parallel && end - first > 1) {
        // Here the batch is empty and only the flags matter, MAY_SPLIT among them; the sorted list
        // lies in [first, end).
        batch_start = batch_end = first;
        return LAST_BATCH | IN_ORDER | MAY_SPLIT;
      }
      batch_start = first;
      batch_end = end;
      return LAST_BATCH | IN_ORDER;
    }
    default:
      batch_start = batch_end = end;
      return LAST_BATCH | IN_ORDER;
  }
}

// Compacts the list while keying it, so end moves back when the table move is dropped. For
// example, a quiet check with check bits 1, a normal bound and exchange value 0 scores 256 + 15 +
// 0 = 271, plus 30 when 0 >= bound - material.
void QuiescenceMoveOrder(Move* first, Move*& end, Move table_move, Move killer1, Move killer2,
                         int bound, const BOARD& board, SeeCache& see_cache) {
  // 1.
  if (killer1 == table_move)
    killer1 = INVALID;
  else if (killer2 == table_move)
    killer2 = INVALID;
  // 2.
  const int material = board.Current().material;
  Move* out = first;
  for (Move* p = first; p != end; ++p) {
    const Move m = *p & MOVE_BITS;
    if (table_move != INVALID && m == (table_move & MOVE_BITS)) continue;
    const int e = see_cache.Lookup(board, m);
    int key = 256 + CheckBonus(CheckBits(m), bound) + ExchangeTerm(e);
    if (e >= bound - material) key += 30;
    if (killer1 != INVALID && m == killer1)
      key += 300;
    else if (killer2 != INVALID && m == killer2)
      key += 200;
    *out++ = WithKey(m, Clamp(key, 0, 511));
  }
  end = out;
}

// Rejects under-promotions and losing exchanges first, then accepts strong non-losing checks.
// After that it rejects moves whose material gain cannot reach b once the type's margin and the
// material are counted.
bool QuiescenceMoveGate(Move m, int d, int b, const BOARD& board, PositionType type,
                        WorkerState& worker) {
  // 1. Under-promotions.
  const int promotion = PromotionPiece(m);
  if (promotion == BISHOP || promotion == ROOK) return false;
  if (promotion == KNIGHT && !GivesDirectCheck(m)) return false;
  // 2.
  const int e = worker.see_cache.Lookup(board, m);
  const int material = board.Current().material;
  const bool in_check = board.Current().in_check != 0;
  const auto& tracker = worker.evaluator.State().futility_tracker;
  // 3.
  if (type == ZoraxEvaluation::ptForceMateEndgame && in_check &&
      tracker.GetMargin(ZoraxEvaluation::ptForceMateEndgame) + e + material >= b)
    return true;
  // 4.
  if (e < -10) return false;
  if (d <= -129 && e < 11) return false;
  // 5.
  const int check = CheckBits(m);
  if (check == 3 && e >= 0) return true;
  if (check != 0 && MovingPiece(m) == QUEEN &&
      KingDistance(MoveTo(m), board.Enemy().king_square) == 1 && e >= 0)
    return true;
  // 6. Futility.
  if (b > 31767) return false;
  // x is what the move must gain. With b = 300, margin 100 and material 0, x = 200, so a capture
  // worth 100 fails unless a qualifying check adds the threat after the move.
  int x = b - tracker.GetMargin(type) - material;
  // d is below -128 here, so subtracting it raises x; at d = -192 a quiet move needs 192 more.
  if (!CapturesOrPromotes(m) && check != 3 && d < -128) x -= d;
  int gain = PIECE_VALUE[CapturedPiece(m)];
  if (promotion != 0) gain += PIECE_VALUE[promotion] - 100;
  if (check != 0 && gain < x && (check >= 2 || MovingPiece(m) == KNIGHT))
    gain += CaptureThreatAfterMove(m, board);
  if (gain < x) return false;
  // 7.
  if (check >= 2 || MovingPiece(m) == KING) return true;
  if (PIECE_RANK[CapturedPiece(m)] >= PIECE_RANK[MovingPiece(m)]) return true;
  if (in_check) return true;
  return e > -11;
}

// Without restrictions, any position of 0..6 pieces is probed: below ply 3, or after a capture or
// promotion at a PV node or at depth 896 or more. Elsewhere only the listed endgame types qualify.
// Scores are made relative to the ply: v = 100 at ply 10 gives 91, and v = -100 gives -90.
int TablebaseProbeGate(const BOARD& board, const SearchState& node, int kind, PositionType type) {
  using namespace ZoraxEvaluation;
  const int p = board.ply;
  const int d = node.depth;
  const bool pv = kind == 0;
  const int pieces = ZoraxBasic::PopCount(board.occupancy);
  // 1.
  int low = 0, high = 6;
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const bool white_pawns = white.pawns != 0, black_pawns = black.pawns != 0;
  // 2.
  if (p >= 3 && (!CapturesOrPromotes(node.move) || (!pv && d < 896))) {
    switch (type) {
      case ptRookEndgame:
      case ptQueenEndgame:
        // From ply 4 on, depth must exceed 320 at PV nodes or 384 elsewhere. The probe then needs
        // five pieces, or six when both sides have pawns.
        if (p >= 4 && d <= (pv ? 320 : 384)) return -1000000;
        low = 5;
        high = white_pawns && black_pawns ? 6 : 5;
        break;
      case ptKnight_vs_Knight:
      case ptSameColorBishops:
      case ptOppositeBishops:
        if (d <= (pv ? 448 : 576)) return -1000000;
        if (white_pawns && black_pawns) return -1000000;
        low = high = 6;
        break;
      case ptKnight_vs_Pawns:
      case ptBishop_vs_Pawns:
      case ptRook_vs_Pawns: {
        if (d <= (pv ? 448 : 576)) return -1000000;
        const bool white_has_piece =
            (white.knights | white.bishops | white.rooks | white.queens) != 0;
        // The side with any knight, bishop, rook or queen is the strong side; the probe needs it
        // pawnless and the other side with pawns.
        const SideSet& strong = white_has_piece ? white : black;
        const SideSet& weak = white_has_piece ? black : white;
        if (strong.pawns != 0 || weak.pawns == 0) return -1000000;
        break;
      }
      case ptQueen_vs_Pawns: {
        if (d <= (pv ? 384 : 512)) return -1000000;
        const bool white_queen = white.queens != 0;
        const SideSet& strong = white_queen ? white : black;
        const SideSet& weak = white_queen ? black : white;
        // A pawn one step from promotion.
        const SquareSet last_but_one = white_queen ? 0x000000000000ff00ull : 0x00ff000000000000ull;
        if (strong.pawns != 0 || (weak.pawns & last_but_one) == 0) return -1000000;
        break;
      }
      case ptPawnEndgame: {
        // With one side pawnless the limit is three pieces; otherwise it is six when deep enough,
        // else four.
        if (!white_pawns || !black_pawns)
          high = 3;
        else
          high = d > (pv ? 384 : 512) ? 6 : 4;
        break;
      }
      default:
        return -1000000;
    }
  }
  // 4.
  if (pieces < low || pieces > high) return -1000000;
  std::int32_t v = 0;
  if (ZoraxTablebases::ProbeTablebase(board, v) != ZoraxTablebases::ptrSuccess) return -1000000;
  // 5.
  if (v == 0) return 0;
  return v > 0 ? v + 1 - p : v + p;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
