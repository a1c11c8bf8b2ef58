// The tactical tests of the serial search node: the pin tracked along the
// path, the repeated-queen-check test and the quiescence filter.
#include <cstdlib>

#include "board/static_exchange.h"
#include "search/serial/serial_search_state.h"

namespace ZoraxSearch {
namespace Zorax2 {

using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::SquareBit;
using ZoraxEvaluation::PositionType;

namespace {

// The magnitude of the square code is the piece type, so an empty square yields 0.
int PieceTypeAt(const BOARD& board, int square) {
  return std::abs(board.squares[square]);
}

// Any non-positive code counts as BLACK, an empty square included, so callers test for emptiness
// first.
int ColourAt(const BOARD& board, int square) {
  return board.squares[square] > 0 ? WHITE : BLACK;
}

bool IsSlider(int type) {
  return type == BISHOP || type == ROOK || type == QUEEN;
}

// The squares a slider of the type reaches from a square on an empty board.
SquareSet Rays(int type, int square) {
  // Non-sliders also get queen lines, so callers check IsSlider before relying on the result.
  switch (type) {
    case BISHOP:
      return board_tables.diagonal_lines[square];
    case ROOK:
      return board_tables.straight_lines[square];
    default:
      return board_tables.queen_lines[square];
  }
}

// Quiescence margin by PositionType.
constexpr int quiescence_margin[ZoraxEvaluation::POSITION_TYPE_COUNT] = {
    285, 275, 300, 300, 300, 400, 400, 400, 400, 400, 500, 600, 600, 600, 1000, 3000, 5000, 700, 0};

}  // namespace

// Whether the piece on a threatens the piece on b, which must not be of colour s. A knight is
// always threatened. A bishop is threatened by a rook, or by a queen on its straight lines. A rook
// is threatened by a bishop, or by a queen on its diagonals. A queen is threatened by a non-queen
// only when no pawn of side s covers a and IsSquareAttacked(a, sides[s]) is false. Pawns and kings
// never count.
bool SerialSearchState::ThreatTest(int a, int b, int s) const {
  const int target = board.squares[b];
  if (target == 0 || ColourAt(board, b) == s) return false;
  const int attacker = PieceTypeAt(board, a);
  switch (std::abs(target)) {
    case KNIGHT:
      return true;
    case BISHOP:
      return attacker == ROOK ||
             (attacker == QUEEN && (board_tables.straight_lines[b] & SquareBit(a)) != 0);
    case ROOK:
      return attacker == BISHOP ||
             (attacker == QUEEN && (board_tables.diagonal_lines[b] & SquareBit(a)) != 0);
    case QUEEN: {
      if (attacker == QUEEN) return false;
      // A bishop or rook pinning a queen threatens it unless it is defended.
      const bool pawn_defends = (board_tables.pawn_attacks[s ^ 1][a] & board.sides[s].pawns) != 0;
      return !pawn_defends && !board.IsSquareAttacked(a, board.sides[s]);
    }
    default:
      return false;
  }
}

// Derives threat_records[p] from the record at p - 1 and the last two path moves, so p must be at
// least 2. m1 was made by the side not to move and m2 by the side to move. A record holds the
// pinned square, the attacker square and the attacker's side. Returns -3 when no pin results, -2
// or -1 when a pin ends, 0 when it carries on, 1 for a new pin, and 2 when m1's piece bears on the
// pinned piece.
int SerialSearchState::TrackThreat(int p) {
  const Move m1 = path_moves[p - 1];
  const Move m2 = path_moves[p - 2];
  const int c = board.side_to_move;
  ThreatRecord& record = threat_records[p];
  const ThreatRecord& previous = threat_records[p - 1];
  // 1. A null move keeps the pin.
  if (m1 == 0) {
    record = previous;
    return -3;
  }
  // 2.
  record.pinned = -1;
  const int to = MoveTo(m1);
  const int from = MoveFrom(m1);
  const int mover_piece = PieceTypeAt(board, to);
  if (previous.pinned != -1) {
    // 3. A pin is known.
    const int x = previous.pinned;
    const int y = previous.attacker;
    const int s = previous.side;
    const int pinned_king = board.sides[s ^ 1].king_square;
    // With s == c, the pinned side made m1. A king move, a capture of the attacker or an
    // interposition on the pin line ends the pin.
    if (s == c) {
      // 3a. The pinned side made m1.
      if (MovingPiece(m1) == KING || to == y ||
          (board_tables.between[pinned_king][y] & SquareBit(to)))
        return -2;
      record = previous;
      return 0;
    }
    // 3b. The attacker's side made m1.
    if (to == x) return -1;
    if (from == y || (board_tables.between[x][pinned_king] & SquareBit(to))) return -2;
    // A piece stepping between attacker and pinned piece keeps the pin only if it is a slider that
    // itself reaches the pinned square; it then becomes the attacker.
    if (board_tables.between[y][x] & SquareBit(to)) {
      if (IsSlider(mover_piece) && (Rays(mover_piece, to) & SquareBit(x))) {
        record = previous;
        record.attacker = std::int16_t(to);
        return 2;
      }
      return -2;
    }
    record = previous;
    bool attacks;
    if (IsSlider(mover_piece)) {
      attacks = (Rays(mover_piece, to) & SquareBit(x)) != 0 &&
                (board_tables.between[to][x] & board.occupancy) == 0;
    } else {
      attacks = (board.AttacksFrom(to) & SquareBit(x)) != 0;
    }
    return attacks ? 2 : 0;
  }
  // 4. No pin known.
  const int m2_checker = PromotionPiece(m2) != 0 ? PromotionPiece(m2) : MovingPiece(m2);
  if (m2 != 0 && CheckBits(m2) != 0 &&
      (CheckBits(m2) == 2 || (m2_checker != PAWN && m2_checker != KNIGHT))) {
    // 4a. Side c gave check with m2 and m1 answered it.
    if (MovingPiece(m1) == KING || CapturedPiece(m1) != 0) return -3;
    int k;
    if (GivesDirectCheck(m2)) {
      k = MoveTo(m2);
      // After castling, the checker is the rook beside the king: one square index below for G1 or
      // G8, one above otherwise.
      if (MovingPiece(m2) == KING && std::abs(MoveTo(m2) - MoveFrom(m2)) == 2)
        k = (MoveTo(m2) == G1 || MoveTo(m2) == G8) ? MoveTo(m2) - 1 : MoveTo(m2) + 1;
    } else {
      const SideSet& own = board.sides[c];
      const int enemy_king = board.sides[c ^ 1].king_square;
      const SquareSet candidates =
          (own.bishops | own.rooks | own.queens) & board_tables.queen_lines[enemy_king] &
          board_tables.queen_lines[to] & board_tables.queen_lines[MoveFrom(m2)];
      if (candidates == 0) return -3;
      if (!ZoraxBasic::MoreThanOne(candidates)) {
        k = LowestSquare(candidates);
      } else {
        // With several candidates, k is the first own piece that RayAttackers finds from the
        // interposing square, in the direction from the checked king to that square.
        const int direction = board_tables.direction[enemy_king][to];
        const SquareSet found = direction == 0 ? 0 : board.RayAttackers(to, direction) & own.all;
        if (found == 0) return -3;
        k = LowestSquare(found);
      }
    }
    if (!IsSlider(PieceTypeAt(board, k)) || !ThreatTest(k, to, c)) return -3;
    record = ThreatRecord{std::int16_t(to), std::int16_t(k), c};
    return 1;
  }
  // 4b. A new pin by m1's piece against the king of side c.
  if (GivesDirectCheck(m1) || !IsSlider(mover_piece)) return -3;
  const int king = board.sides[c].king_square;
  if (!(Rays(mover_piece, to) & SquareBit(king))) return -3;
  const SquareSet between = board_tables.between[to][king];
  const int mover_side = c ^ 1;
  // Any of the mover's own pieces on the line blocks it, and exactly one piece of side c may stand
  // between.
  if (between & board.sides[mover_side].all) return -3;
  const SquareSet own_between = between & board.sides[c].all;
  if (PopCount(own_between) != 1) return -3;
  const int x = LowestSquare(own_between);
  if (!ThreatTest(to, x, mover_side)) return -3;
  record = ThreatRecord{std::int16_t(x), std::int16_t(to), mover_side};
  return 1;
}

// Extends the run count stored two plies back and saves the king square, material and king
// neighbours for later comparison. The run starts at record r = p + 2 - 2n, so p = 10 and n = 3
// give 6. The needed length starts at 2, or 3 or 4 after material gains of 315 or 500 over the
// start. It rises by one for a king moved two squares, again at four, or for two extra neighbours.
// With n = 3, no gain and a king distance of 2, need is 3 and the result is true.
bool SerialSearchState::RepeatedQueenCheck(int p) {
  const int c = board.side_to_move;
  const SideSet& own = board.sides[c];
  CheckRecord& q = check_records[p];
  // 1.
  q.run_count = std::int16_t(check_records[p - 2].run_count + 1);
  q.repeated = 0;
  q.king_square = std::int16_t(own.king_square);
  q.material = board.Current().material;
  q.neighbours = board_tables.king_attacks[own.king_square] & own.all;
  // 2.
  const int n = q.run_count;
  if (n < 2) return false;
  // 3.
  const int r = p + 2 - 2 * n;
  if (r < 0) return false;
  const CheckRecord& first = check_records[r];
  const int diff = q.material - first.material;
  int need = diff >= 500 ? 4 : (diff >= 315 ? 3 : 2);
  if (n < need) return false;
  // 4.
  const int distance = board_tables.distance[q.king_square][first.king_square];
  if (distance >= 2) {
    need += 1;
    if (distance >= 4) need += 1;
  } else if (PopCount(q.neighbours) >= 2 &&
             PopCount(q.neighbours) >= PopCount(first.neighbours) + 2) {
    need += 1;
  }
  // 5.
  if (n < need) return false;
  q.repeated = 1;
  return true;
}

bool SerialSearchState::MoveWorthSearching(Move m, int depth, int a, PositionType type,
                                           bool in_check) const {
  const int promotion = PromotionPiece(m);
  if (promotion != 0) return promotion == QUEEN || (promotion == KNIGHT && GivesDirectCheck(m));
  const int checks = CheckBits(m);
  if (checks == 3) return true;
  if (checks != 0 && depth >= -16) return true;
  if (a > 31767) return false;
  const int captured = CapturedPiece(m);
  // The move must cover a, minus the current material, minus the margin. Below depth -128, a quiet
  // move without discovered check must cover more, e.g. 192 more at depth -192.
  int threshold = a - board.Current().material - quiescence_margin[type];
  if (depth < -128 && captured == 0 && !GivesDiscoveredCheck(m)) threshold -= depth;
  int gain = serial_piece_value[captured];
  if (checks != 0 && (GivesDiscoveredCheck(m) || MovingPiece(m) == KNIGHT) && gain < threshold)
    gain += CaptureThreatAfterMove(m, board);
  if (gain < threshold) return false;
  // Discovered checks, king moves, captures of an equal or larger piece, and any move while in
  // check skip the exchange test; the rest need an exchange result of at least -10.
  if (GivesDiscoveredCheck(m) || MovingPiece(m) == KING ||
      (captured != 0 && serial_coarse_value[captured] >= serial_coarse_value[MovingPiece(m)]))
    return true;
  if (in_check) return true;
  SquareSet attackers = 0;
  return StaticExchangeEvaluation(m, board, attackers) >= -10;
}

}  // namespace Zorax2
}  // namespace ZoraxSearch
