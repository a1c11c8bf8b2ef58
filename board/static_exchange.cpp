#include "board/static_exchange.h"

#include <cstring>

using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

namespace {

// Signed exchange value of a piece code: positive for white, negative for black.
inline int SignedValue(int code) {
  return code >= 0 ? exchange_value[code] : -exchange_value[-code];
}

// The whole line through sq of the kind of direction code d.
SquareSet LineThrough(int sq, int d) {
  const auto& ray = board_tables.ray;
  switch (d) {
    case DIR_NORTH:
    case DIR_SOUTH:
      return ray[DIR_NORTH - 1][sq] | ray[DIR_SOUTH - 1][sq] | SquareBit(sq);
    case DIR_NORTH_WEST:
    case DIR_SOUTH_EAST:
      return ray[DIR_NORTH_WEST - 1][sq] | ray[DIR_SOUTH_EAST - 1][sq] | SquareBit(sq);
    case DIR_NORTH_EAST:
    case DIR_SOUTH_WEST:
      return ray[DIR_NORTH_EAST - 1][sq] | ray[DIR_SOUTH_WEST - 1][sq] | SquareBit(sq);
    default:
      return ray[DIR_WEST - 1][sq] | ray[DIR_EAST - 1][sq] | SquareBit(sq);
  }
}

}  // namespace

int StaticExchangeEvaluation(Move move, const BOARD& board, SquareSet& attackers) {
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int us = board.side_to_move;

  // 1. Attackers of the destination, the mover's uncovered slider included.
  SquareSet remaining = board.AttackersOf(to) & ~SquareBit(from);
  const int from_direction = board_tables.direction[to][from];
  if (from_direction != DIR_NONE) remaining |= board.RayAttackers(from, from_direction);
  attackers = remaining;

  // 2. Piece that stands on the square after the move, and what it took.
  const int moving_type = PromotionPiece(move) ? PromotionPiece(move) : MovingPiece(move);
  const int captured_type = CapturedPiece(move);

  // 3. Gains from black's view: one per capture, and each piece on the board
  // captures at most once.
  int gain[65];
  gain[0] = SignedValue(PieceCode(us ^ 1, captured_type));
  int on_square = SignedValue(PieceCode(us, moving_type));
  int side = us ^ 1;
  int captures = 0;

  // 4. Least valuable attacker of the side to capture, the king last.
  while (remaining != 0) {
    const SideSet& set = board.sides[side];
    SquareSet candidates = remaining & set.pawns;
    if (!candidates) candidates = remaining & set.knights;
    if (!candidates) candidates = remaining & set.bishops;
    if (!candidates) candidates = remaining & set.rooks;
    if (!candidates) candidates = remaining & set.queens;
    if (!candidates) candidates = remaining & SquareBit(set.king_square);
    if (!candidates) break;
    const int sq = LowestSquare(candidates);
    remaining &= ~SquareBit(sq);
    gain[captures + 1] = gain[captures] + on_square;
    ++captures;
    on_square = SignedValue(board.squares[sq]);
    const int d = board_tables.direction[to][sq];
    if (d != DIR_NONE) {
      const SquareSet behind = board.RayAttackers(sq, d);
      remaining |= behind;
      attackers |= behind;
    }
    side ^= 1;
  }

  // 5. Each recapture may be declined by the side that would make it.
  for (int k = captures; k >= 1; --k) {
    const int capturer = (k & 1) ? us ^ 1 : us;
    if (capturer == WHITE) {
      if (gain[k] < gain[k - 1]) gain[k - 1] = gain[k];
    } else {
      if (gain[k] > gain[k - 1]) gain[k - 1] = gain[k];
    }
  }

  // 6. To the side to move's view.
  return us == WHITE ? -gain[0] : gain[0];
}

int CaptureThreatAfterMove(Move move, const BOARD& board) {
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int us = board.side_to_move;
  const int type = PromotionPiece(move) ? PromotionPiece(move) : MovingPiece(move);

  // 1. Squares the piece attacks from its destination (still standing on its origin).
  SquareSet threats = 0;
  switch (type) {
    case PAWN:
      threats = board_tables.pawn_attacks[us][to];
      break;
    case KNIGHT:
      threats = board_tables.knight_attacks[to];
      break;
    case KING:
      threats = board_tables.king_attacks[to];
      break;
    case BISHOP:
      threats = board.BishopAttacks(to);
      break;
    case ROOK:
      threats = board.RookAttacks(to);
      break;
    default:
      threats = board.QueenAttacks(to);
      break;
  }

  // 2. A slider that did not capture attacked its line of movement before.
  if ((type == BISHOP || type == ROOK || type == QUEEN) && CapturedPiece(move) == 0)
    threats &= ~LineThrough(to, board_tables.direction[from][to]);

  // 3. Enemy pieces other than the king.
  const SideSet& enemy = board.sides[us ^ 1];
  SquareSet targets = threats & enemy.all & ~SquareBit(enemy.king_square);

  // 4. Best exchange against one of them.
  int best = 0;
  while (targets) {
    const int q = PopLowestSquare(targets);
    const int captured = board.squares[q] < 0 ? -board.squares[q] : board.squares[q];
    SquareSet unused;
    const int value = StaticExchangeEvaluation(ComposeMove(to, q, type, captured), board, unused);
    if (value > best) best = value;
  }

  // 5. Small threats count as none.
  return best >= 11 ? best : 0;
}

int MoveOrderingScore(const BOARD& board, Move move) {
  // 1. Exchange result and promotion bonus.
  SquareSet attackers = 0;
  const int value =
      StaticExchangeEvaluation(move, board, attackers) + promotion_bonus[PromotionPiece(move)];

  // 2. Quiet for the enemy king.
  if ((move & MOVE_CHECK_BITS) == 0) return value;

  const SideSet& enemy = board.sides[board.side_to_move ^ 1];
  const bool discovered_away =
      GivesDiscoveredCheck(move) && board_tables.distance[MoveTo(move)][enemy.king_square] > 1;
  // 3. A losing move that discovers check away from the king threatens what it threatens.
  if (value < 0) return discovered_away ? CaptureThreatAfterMove(move, board) : value;
  // 4. The discovering piece cannot be taken by the checked king.
  if (discovered_away) return value + CaptureThreatAfterMove(move, board);
  // 5. A checker that can be taken threatens nothing.
  if (attackers & enemy.all & ~SquareBit(enemy.king_square)) return value;
  return value + CaptureThreatAfterMove(move, board);
}

void SeeCache::Clear() {
  std::memset(entries, 0, sizeof(entries));
}

int SeeCache::Lookup(const BOARD& board, Move move) {
  const std::uint64_t key = 3 * std::uint64_t{move} + board.Key();
  Entry& entry = entries[key & (SIZE - 1)];
  if (entry.key == key && entry.move == move) return entry.score;
  const int score = MoveOrderingScore(board, move);
  entry.key = key;
  entry.move = move;
  entry.score = std::int16_t(score);
  return score;
}

void SortMovesByScore(Move* first, Move* last) {
  const std::ptrdiff_t n = last - first;
  if (n >= 4) {
    for (std::ptrdiff_t i = 3; i < n; ++i) {
      const Move m = first[i];
      std::ptrdiff_t j = i;
      for (; j >= 3 && first[j - 3] < m; j -= 3) first[j] = first[j - 3];
      first[j] = m;
    }
  }
  if (n >= 2) {
    for (std::ptrdiff_t i = 1; i < n; ++i) {
      const Move m = first[i];
      std::ptrdiff_t j = i;
      for (; j >= 1 && first[j - 1] < m; --j) first[j] = first[j - 1];
      first[j] = m;
    }
  }
}
