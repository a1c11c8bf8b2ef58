/*
 * Orders moves by writing a key into the key bits of each move word and sorting the words by key.
 * Next is staged: the first call keys the tactical moves, takes the hash move out of the list and
 * builds a front group of good captures and killers. Each later call returns the next range: the
 * other tactical moves, then quiet moves with history, then the remaining quiet moves. In sort-all
 * mode one call runs every stage and returns the whole list. ScoreQuiescenceMoves keys a
 * quiescence list in one pass. SortMoves uses Next in sort-all mode and then removes the keys.
 */
#include "search/serial/move_picker.h"

#include <algorithm>
#include <memory>

#include "board/static_exchange.h"
#include "search/serial/move_picker_tables.h"

namespace ZoraxSearch {

using Zorax2::HistoryTable;
using ZoraxEvaluation::PositionType;

namespace {

// Check bonus by the check bits (0 none, 1 direct, 2 discovered, 3 both).
constexpr int check_bonus[4] = {0, 15, 10, 65};
// The same when the bound is a mate score (above 31766).
constexpr int check_bonus_mate[4] = {0, 70, 50, 75};
// By captured PieceType.
constexpr int capture_bonus[8] = {0, 4, 5, 5, 6, 10, 0, 0};

const int* CheckBonusFor(int bound) {
  // A bound above 31766 is a mate score, and checks then get the larger bonus.
  return bound > 31766 ? check_bonus_mate : check_bonus;
}

// The 9-bit scale of an exchange score (integer division, truncating).
int ScaleExchange(int o) {
  // Examples: -100 gives -6 - 8 = -14; -5 gives 0; 100 gives 6; 300 gives 37 + 15 = 52.
  if (o + 10 < 0) return o / 16 - 8;
  if (o < 151) return o / 16;
  return o / 8 + 15;
}

Move* FindMove(Move* first, Move* last, Move move) {
  for (Move* p = first; p < last; ++p)
    if ((*p & MOVE_BITS) == move) return p;
  return nullptr;
}

// Moves the word at p to position at (at <= p); the words between move one
// place back.
void MoveForward(Move* at, Move* p) {
  std::rotate(at, p, p + 1);
}

// A history table that is never updated: every count reads 0.
const HistoryTable& EmptyHistory() {
  // Built once and shared by every later call.
  static const std::unique_ptr<HistoryTable> table = [] {
    auto t = std::make_unique<HistoryTable>();
    t->Clear();
    return t;
  }();
  return *table;
}

}  // namespace

int MovePicker::TacticalKey(Move m, int bound, const BOARD& board) {
  const int w = CheckBits(m);
  const int p = PromotionPiece(m);
  // 1.
  int e = CheckBonusFor(bound)[w] + 325;
  int o;
  const bool knight_check = p == KNIGHT && GivesDirectCheck(m);
  if (p != 0 && p != QUEEN && !knight_check) {
    // 2. An under-promotion.
    o = serial_piece_value[p] - 1020;
  } else {
    // 3.
    const int b = p == QUEEN ? 920 : knight_check ? 205 : 0;
    e += capture_bonus[CapturedPiece(m)];
    SquareSet attackers = 0;
    const int s = StaticExchangeEvaluation(m, board, attackers);
    const int d = w == 0 ? 0 : board_tables.distance[board.Enemy().king_square][MoveTo(m)];
    // A discovered check that loses material ignores the loss when the enemy king is more than one
    // square from the target square.
    o = (w < 2 || s > 0) ? b + s : b + (d > 1 ? 0 : s);
    if (GivesDirectCheck(m) && s + 10 >= 0) {
      if (MovingPiece(m) == QUEEN)
        e += d == 1 ? 75 : d == 2 ? 10 : 6;
      else
        e += 4;
    }
    if (s + 10 >= 0 || (w >= 2 && d > 1)) o += CaptureThreatAfterMove(m, board);
  }
  // 4.
  return std::clamp(e + ScaleExchange(o), 256, 511);
}

int MovePicker::QuietKey(Move m, PositionType type, const BOARD& board) {
  const bool opening = type == ZoraxEvaluation::ptOpening || type == ZoraxEvaluation::ptMiddlegame;
  const OrderingSquareTable& t = ordering_square_tables[opening ? 0 : 1][MovingPiece(m) - 1];
  // XOR with 56 mirrors the rank, so the tables are read from white's side.
  const int flip = board.side_to_move == BLACK ? 56 : 0;
  // The random term of 0–7 breaks ties between equal quiet moves.
  const int key = t.square[MoveTo(m) ^ flip] + t.bonus + 50 + int((*random)() % 8) -
                  t.square[MoveFrom(m) ^ flip] / 2;
  return std::clamp(key, 0, 511);
}

int MovePicker::Next(Move* list, Move*& list_end, Move*& range_begin, Move*& range_end, int bound,
                     Move hash_move, int mode, Move killer1, Move killer2,
                     const HistoryTable& history, PositionType type, const BOARD& board) {
  hash_move &= MOVE_BITS;
  if (stage == 0) {
    // 1.
    sort_all = mode == -1 || list_end - list < 7 || hash_move != 0;
    // 2. Tactical moves are keyed and gathered at the front.
    Move* tactical = list;
    for (Move* p = list; p < list_end; ++p) {
      if (!IsTactical(*p)) continue;
      const Move keyed = WithOrderKey(*p, TacticalKey(*p, bound, board));
      *p = *tactical;
      *tactical++ = keyed;
    }
    // 3. The hash move leaves the list.
    if (hash_move != 0) {
      if (Move* p = FindMove(list, list_end, hash_move)) {
        // A tactical hash move is first swapped to the end of the tactical block, so the block
        // stays contiguous when the block shrinks.
        if (p < tactical) {
          std::swap(*p, *(tactical - 1));
          p = --tactical;
        }
        // Parked at the end of the list, where the returned ranges never reach it.
        std::swap(*p, *(list_end - 1));
        --list_end;
      }
    }
    // 4. Good tactical moves first, sorted.
    Move* good_end = std::partition(list, tactical, [](Move m) { return OrderKey(m) >= 350; });
    SortMovesByScore(list, good_end);
    front_end = good_end;
    tactical_end = tactical;
    // 5. The killers join the front group.
    if (killer1 == hash_move) killer1 = 0;
    if (killer2 == hash_move) killer2 = 0;
    if (killer1 != 0) {
      if (Move* p = FindMove(list, list_end, killer1)) {
        if (p < good_end) {
          // A killer that is already a good capture moves to the very front. Any other killer is
          // placed after at most two good captures, and the front group grows by one. If it was a
          // quiet move, the rotation pushes one tactical move past the old end of the tactical
          // block, so that end grows too.
          MoveForward(list, p);
        } else {
          if (p >= tactical_end) ++tactical_end;
          MoveForward(list + std::min<std::ptrdiff_t>(2, good_end - list), p);
          ++front_end;
        }
      }
    }
    if (killer2 != 0) {
      Move* p = FindMove(front_end, list_end, killer2);
      // The second killer is skipped if it is already in the front group.
      if (p != nullptr && FindMove(list, front_end, killer2) == nullptr) {
        if (p >= tactical_end) ++tactical_end;
        MoveForward(front_end, p);
        ++front_end;
      }
    }
    stage = 1;
    // 6.
    if (!sort_all && front_end != list) {
      range_begin = list;
      range_end = front_end;
      return MORE;
    }
  }
  for (;;) {
    switch (stage) {
      case 1: {
        // The other tactical moves.
        stage = 2;
        SortMovesByScore(front_end, tactical_end);
        if (!sort_all && tactical_end != front_end) {
          range_begin = front_end;
          range_end = tactical_end;
          // LAST tells the caller that nothing follows this range.
          return tactical_end == list_end ? LAST : MORE;
        }
        break;
      }
      case 2: {
        // Quiet moves with a history count.
        stage = 3;
        Move* gathered = tactical_end;
        for (Move* p = tactical_end; p < list_end; ++p) {
          const int count = history.Value(*p, board.side_to_move, board.ply);
          if (count == 0) continue;
          // Example: a count of 300 gives key 2, and a count of 100 is raised to 1.
          const Move keyed = WithOrderKey(*p, std::clamp(count / 128, 1, 511));
          *p = *gathered;
          *gathered++ = keyed;
        }
        history_end = gathered;
        SortMovesByScore(tactical_end, history_end);
        if (!sort_all && history_end != tactical_end) {
          range_begin = tactical_end;
          range_end = history_end;
          return history_end == list_end ? LAST : MORE;
        }
        break;
      }
      case 3: {
        // The other quiet moves: sorted only in sort-all mode.
        stage = 4;
        // Every remaining quiet move is keyed, even when it is returned unsorted.
        for (Move* p = history_end; p < list_end; ++p)
          *p = WithOrderKey(*p, QuietKey(*p, type, board));
        if (sort_all) {
          SortMovesByScore(history_end, list_end);
          range_begin = list;
          range_end = list_end;
          // Each group was sorted on its own, so the whole list runs in group order: good captures
          // and killers, then the other tactical moves, then the quiet moves.
          return LAST_SORTED;
        }
        range_begin = history_end;
        range_end = list_end;
        return LAST;
      }
      default:
        // Calls after the last stage get an empty range.
        range_begin = list_end;
        range_end = list_end;
        return LAST;
    }
  }
}

void MovePicker::ScoreQuiescenceMoves(SerialRandom& random, Move* list, Move*& list_end,
                                      Move hash_move, Move killer1, Move killer2, int bound,
                                      const BOARD& board) {
  // 1.
  hash_move &= MOVE_BITS;
  if (killer1 == hash_move) killer1 = 0;
  if (killer2 == hash_move) killer2 = 0;
  const int* bonus = CheckBonusFor(bound);
  // A move whose material gain reaches q earns +30.
  const int q = bound - board.Current().material;
  // 2.
  if (hash_move != 0) {
    if (Move* p = FindMove(list, list_end, hash_move)) {
      std::swap(*p, *(list_end - 1));
      --list_end;
    }
  }
  // 3.
  for (Move* p = list; p < list_end; ++p) {
    const Move m = *p & MOVE_BITS;
    int s = 0;
    if (CapturedPiece(m) != 0)
      s = serial_piece_value[CapturedPiece(m)] - serial_piece_value[MovingPiece(m)] / 8;
    if (PromotionPiece(m) != 0) s += serial_piece_value[PromotionPiece(m)] - 100;
    int u = 256 + bonus[CheckBits(m)] + ScaleExchange(s) + int(random() % 10);
    if (s >= q) u += 30;
    if (m == killer1)
      u += 300;
    else if (m == killer2)
      u += 200;
    *p = WithOrderKey(m, std::clamp(u, 0, 511));
  }
}

int MovePicker::SortMoves(Move* first, Move* last, const BOARD& board) {
  const int n = int(last - first);
  // With fewer than two moves there is nothing to order.
  if (n < 2) return n;
  const PositionType type = ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid);
  MovePicker picker(ZoraxRandom::GetThreadRandomGenerator());
  Move* end = last;
  Move* range_begin = first;
  Move* range_end = last;
  // Mode -1 turns on sort-all, and the empty history keys no quiet move, so this single call runs
  // every stage.
  picker.Next(first, end, range_begin, range_end, 0, 0, -1, 0, 0, EmptyHistory(), type, board);
  // The order keys are stripped, leaving plain moves in their sorted order.
  for (Move* p = first; p < last; ++p) *p &= MOVE_BITS;
  return n;
}

}  // namespace ZoraxSearch
