/*
 * Defines the BOARD members that judge checks, draws and moves. GetCheckers, CanCaptureKing and
 * LeavesKingInCheck ask who attacks a king, the last one on a copy after making the move.
 * IsInsufficientPieceMaterial and IsDrawByRule apply the material, hundred-ply and repetition
 * tests. IsLegalMove compares a move with the generator's list, while IsLegalStoredMove checks a
 * move word directly against the position: its pieces and geometry, castling, the check bits it
 * must carry and the own king's exposure, with en passant judged on its own.
 */
#include "board/board.h"
#include "board/move_generator.h"

using ZoraxBasic::LowestSquare;
using ZoraxBasic::MoreThanOne;
using ZoraxBasic::SquareBit;

namespace {

constexpr SquareSet LIGHT_SQUARES = 0x55aa55aa55aa55aaull;
constexpr SquareSet DARK_SQUARES = 0xaa55aa55aa55aa55ull;

// Sliders of a block that move along the line of a direction code.
inline SquareSet SlidersOfLine(const SideSet& s, int direction) {
  return IsDiagonalDirection(direction) ? s.bishops | s.queens : s.rooks | s.queens;
}

}  // namespace

SquareSet BOARD::GetCheckers() const {
  // The attackers of the own king, limited to enemy pieces.
  return AttackersOf(Own().king_square) & Enemy().all;
}

bool BOARD::CanCaptureKing() const {
  // True when the side that just moved left its king attacked, that is, when the side to move
  // could take it.
  return IsKingAttacked(side_to_move ^ 1);
}

bool BOARD::LeavesKingInCheck(Move move) const {
  // Works on a full copy so this board is unchanged; side_to_move still names the mover here, so
  // the mover's own king is tested.
  BOARD copy(*this);
  copy.MakeMove(move);
  return copy.IsKingAttacked(side_to_move);
}

bool BOARD::IsInsufficientPieceMaterial() const {
  const SideSet& w = sides[WHITE];
  const SideSet& b = sides[BLACK];
  // Any rook or queen unit, or more than five minor units on either side, means the material is
  // not insufficient.
  if (w.major_units != 0 || b.major_units != 0) return false;
  if (w.minor_units > 5 || b.minor_units > 5) return false;
  // Fewer than four minor units in total are always insufficient. From four on, the material is
  // insufficient only when both sides have bishops and every bishop stands on squares of one
  // colour.
  if (w.minor_units + b.minor_units < 4) return true;
  const SquareSet bishops = w.bishops | b.bishops;
  if (!w.bishops || !b.bishops) return false;
  return !(bishops & LIGHT_SQUARES) || !(bishops & DARK_SQUARES);
}

bool BOARD::IsDrawByRule() const {
  // 1. Insufficient material (no pawns, rooks or queens).
  if (!(sides[WHITE].pawns | sides[BLACK].pawns) && IsInsufficientPieceMaterial()) return true;
  // 2. The hundred-ply clock.
  const int c = plies[ply].half_move_clock;
  // Under four reversible plies nothing can repeat, since the nearest earlier position that could
  // repeat is four plies back.
  if (c < 4) return false;
  if (c >= 100) return true;
  // 3. Repetition within the reversible plies, every second entry from 4 back;
  // never before the first entry of key_store.
  const int reachable = int(key_history - key_store) + ply;
  const int limit = c < reachable ? c : reachable;
  const std::uint64_t key = key_history[ply];
  // Steps of two keep the same side to move. A single earlier equal key is enough here, unlike the
  // three occurrences UpdateGameState counts.
  for (int back = 4; back <= limit; back += 2) {
    if (key_history[ply - back] == key) return true;
  }
  return false;
}

bool BOARD::IsLegalMove(Move move) const {
  Move moves[MAX_MOVES + 1];
  // The whole move word must equal a generated one, so every flag bit in move has to agree with
  // what the generator sets.
  const Move* end = GenerateLegalMoves(moves, *this, GEN_EVERYTHING);
  for (const Move* m = moves; m != end; ++m) {
    if (*m == move) return true;
  }
  return false;
}

bool BOARD::IsLegalStoredMove(Move move) const {
  // A move word with ordering-key bits is refused; only the bare move is judged.
  if (move & MOVE_ORDER_KEY_MASK) return false;
  const int us = side_to_move, them = us ^ 1;
  const int sign = us == WHITE ? 1 : -1;
  const SideSet& own = sides[us];
  const SideSet& enemy = sides[them];
  const PlyRecord& record = plies[ply];
  const int f = MoveFrom(move), t = MoveTo(move);
  const int p = MovingPiece(move), c = CapturedPiece(move), q = PromotionPiece(move);
  const int k = own.king_square, x = enemy.king_square;
  const SquareSet t_bit = SquareBit(t);
  // Field ranges: a captured piece above QUEEN (a king) is refused, as is a promotion to a pawn or
  // to anything above QUEEN.
  if (f == t || p < PAWN || p > KING || c > QUEEN || q == PAWN || q > QUEEN) return false;

  // 1. Pieces (and the geometry of the move).
  if (squares[f] != sign * p) return false;
  const int e = record.en_passant_square;
  // An en-passant move names a captured pawn although its target square is empty, which is why the
  // capture branch skips the target test for it.
  const bool en_passant = p == PAWN && c == PAWN && e != 0 && t == e;
  const bool last_rank = (t >> 3) == (us == WHITE ? 7 : 0);
  bool castling = false;
  if (p == PAWN) {
    // A pawn move must promote exactly when it reaches the last rank.
    if ((last_rank ? 1 : 0) != (q != 0 ? 1 : 0)) return false;
    if (c != 0) {
      if (!(board_tables.pawn_attacks[us][f] & t_bit)) return false;
      if (!en_passant && squares[t] != -sign * c) return false;
    } else {
      if (squares[t] != 0) return false;
      if (t == f + sign * 8) {
        // single push
      } else if (t == f + sign * 16 && (f >> 3) == (us == WHITE ? 1 : 6)) {
        if (squares[f + sign * 8] != 0) return false;
      } else {
        return false;
      }
    }
  } else {
    // For other pieces the target must hold the named enemy piece, or be empty when nothing is
    // captured, since -sign * 0 is 0.
    if (q != 0 || squares[t] != -sign * c) return false;
    SquareSet reach;
    switch (p) {
      case KNIGHT:
        reach = board_tables.knight_attacks[f];
        break;
      case BISHOP:
        reach = BishopAttacks(f);
        break;
      case ROOK:
        reach = RookAttacks(f);
        break;
      case QUEEN:
        reach = QueenAttacks(f);
        break;
      default:
        reach = board_tables.king_attacks[f];
        break;
    }
    if (!(reach & t_bit)) {
      // 2. A king move that is no king step is only castling.
      const int home = us == WHITE ? E1 : E8;
      if (p != KING || f != home || c != 0 || record.in_check) return false;
      int right;
      SquareSet between;
      if (t == home + 2) {
        right = us == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE;
        // The squares between are the f and g files on the king side and the d, c and b files on
        // the queen side; the king's crossing and landing squares are tested for attacks further
        // down.
        between = SquareBit(home + 1) | SquareBit(home + 2);
      } else if (t == home - 2) {
        right = us == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE;
        between = SquareBit(home - 1) | SquareBit(home - 2) | SquareBit(home - 3);
      } else {
        return false;
      }
      if (!(record.castling & right) || (occupancy & between)) return false;
      castling = true;
    }
  }

  // Enemy pawns are found through the own pawn-attack table from the square, together with
  // IsSquareAttacked; the test sees the current occupancy, with the king still on f.
  auto attacked_by_enemy = [&](int s) {
    return (board_tables.pawn_attacks[us][s] & enemy.pawns) || IsSquareAttacked(s, enemy);
  };
  // The pin rule: leaving the line between the own king and an enemy slider.
  auto exposes_king = [&](int from, int to) {
    const int d = board_tables.direction[k][from];
    // A move that stays on the king's line through from cannot open it, so only a move off that
    // line is tested.
    if (d == DIR_NONE || board_tables.direction[k][to] == d) return false;
    const SquareSet line = LineAttacks(from, d);
    return (line & SquareBit(k)) && (line & SlidersOfLine(enemy, d));
  };
  // Does an own slider stand behind `from` as seen from the enemy king?
  auto uncovers = [&](int from, int to) {
    const int d = board_tables.direction[x][from];
    if (d == DIR_NONE || board_tables.direction[x][to] == d) return false;
    const SquareSet line = LineAttacks(from, d);
    return (line & SquareBit(x)) && (line & SlidersOfLine(own, d));
  };

  // 3. and 4. The check bits the move must carry.
  Move bits = 0;
  if (castling) {
    const int home = us == WHITE ? E1 : E8;
    const int rook_to = t > f ? home + 1 : home - 1;
    // The rook lands on rook_to; its check is sought along the home rank, seen from the king's
    // home square, and along the rook's new file.
    if ((RankAttacks(home) | FileAttacks(rook_to)) & SquareBit(x)) bits |= MOVE_DIRECT_CHECK;
  } else if (en_passant) {
    // Computed with the en-passant test below.
  } else {
    const SquareSet to_bit = t_bit;
    bool direct = false;
    // The piece that will stand on t: the promotion piece when there is one; a king gives no
    // direct check.
    switch (q != 0 ? q : p) {
      case PAWN:
        // The pawn table of them at x gives the squares from which one of our pawns attacks x.
        direct = (board_tables.pawn_attacks[them][x] & to_bit) != 0;
        break;
      case KNIGHT:
        direct = (board_tables.knight_attacks[x] & to_bit) != 0;
        break;
      case BISHOP:
        direct = (BishopAttacks(x) & to_bit) != 0;
        break;
      case ROOK:
        direct = (RookAttacks(x) & to_bit) != 0;
        break;
      case QUEEN:
        direct = (QueenAttacks(x) & to_bit) != 0;
        break;
      default:
        break;
    }
    // The attack sets from x still stop at the pawn on f. When x sees f and the step from f to t
    // goes on in the same direction, the piece on t sees x through the emptied f: f7 takes g8 as a
    // queen against a king on e6.
    if (q != 0 && !direct && q != KNIGHT) {
      // The promoted piece may see the king through the square the pawn left.
      const SquareSet line_checks = q == BISHOP ? BishopAttacks(x)
                                    : q == ROOK ? RookAttacks(x)
                                                : QueenAttacks(x);
      direct = (line_checks & SquareBit(f)) &&
               board_tables.direction[x][f] == board_tables.direction[f][t];
    }
    if (direct) bits |= MOVE_DIRECT_CHECK;
    if (uncovers(f, t)) bits |= MOVE_DISCOVERED_CHECK;
  }

  // 5. Own king safety.
  const SquareSet checkers = record.in_check ? GetCheckers() : 0;
  if (p == KING) {
    if (attacked_by_enemy(t)) return false;
    // Castling may not cross an attacked square either, namely the one next to the home square.
    if (castling && attacked_by_enemy(t > f ? f + 1 : f - 1)) return false;
    // The attack tests above see the king still on f, so a slider checking along a line hides the
    // square behind the king. A king move that goes on away from such a checker is therefore
    // refused; at most two checkers are examined.
    if (record.in_check) {
      SquareSet first_two = checkers;
      for (int i = 0; i < 2 && first_two; ++i) {
        const int y = ZoraxBasic::PopLowestSquare(first_two);
        const int type = squares[y] < 0 ? -squares[y] : squares[y];
        if ((type == BISHOP || type == ROOK || type == QUEEN) &&
            board_tables.direction[y][f] == board_tables.direction[f][t])
          return false;
      }
    }
  } else if (record.in_check) {
    // A non-king move cannot answer a double check; in_check set with no checker found is refused
    // as well.
    if (checkers == 0 || MoreThanOne(checkers)) return false;
    const int y = LowestSquare(checkers);
    const int type = squares[y] < 0 ? -squares[y] : squares[y];
    const bool slider = type == BISHOP || type == ROOK || type == QUEEN;
    // En passant takes the checking pawn or blocks a slider on its square.
    const int taken = en_passant ? t - sign * 8 : t;
    // Otherwise the move must take the checker or land between a sliding checker and the king.
    if (taken != y && !(slider && (board_tables.between[y][k] & t_bit))) return false;
  }

  if (en_passant) {
    // 6. En passant.
    const int captured = t - sign * 8;
    // 6.1 In check: decided with the other pieces' evasions above.
    // 6.2 Removing the captured pawn must not expose the own king.
    int d = board_tables.direction[k][captured];
    // On the king's file the capturing pawn lands next to the removed pawn on that same file and
    // keeps the line closed, so only the other lines are tested.
    if ((captured & 7) != (k & 7) && d != DIR_NONE) {
      const SquareSet line = LineAttacks(captured, d);
      if ((line & SquareBit(k)) && (line & SlidersOfLine(enemy, d))) return false;
    }
    // 6.3 The capturing pawn is not pinned; both pawns leaving the king's rank.
    if ((captured >> 3) == (k >> 3)) {
      const bool f_nearer = board_tables.distance[f][k] < board_tables.distance[captured][k];
      const int nearer = f_nearer ? f : captured, farther = f_nearer ? captured : f;
      if ((RankAttacks(nearer) & SquareBit(k)) &&
          (RankAttacks(farther) & (enemy.rooks | enemy.queens)))
        return false;
    }
    // The capturing pawn may itself be pinned on a file or diagonal.
    if (exposes_king(f, t)) return false;
    // 6.4 Check bits.
    if (board_tables.pawn_attacks[them][x] & t_bit) bits |= MOVE_DIRECT_CHECK;
    d = board_tables.direction[x][captured];
    bool discovered = false;
    // Removing the taken pawn can open an own slider's line to the enemy king; the file stays
    // closed by the pawn on t, as above.
    if ((captured & 7) != (x & 7) && d != DIR_NONE) {
      const SquareSet line = LineAttacks(captured, d);
      discovered = (line & SquareBit(x)) && (line & SlidersOfLine(own, d));
    }
    if (!discovered) {
      // On the enemy king's rank the two-pawn test of 6.3 runs with own rooks and queens;
      // otherwise the capturing pawn leaving its square is tested.
      if ((f >> 3) == (x >> 3)) {
        const bool f_nearer = board_tables.distance[f][x] < board_tables.distance[captured][x];
        const int nearer = f_nearer ? f : captured, farther = f_nearer ? captured : f;
        discovered = (RankAttacks(nearer) & SquareBit(x)) &&
                     (RankAttacks(farther) & (own.rooks | own.queens));
      } else {
        discovered = uncovers(f, t);
      }
    }
    if (discovered) bits |= MOVE_DISCOVERED_CHECK;
  } else if (p != KING && exposes_king(f, t)) {
    return false;
  }

  // The check bits in the word must equal the computed ones exactly, so a word with a missing or
  // extra check flag is refused.
  return (move & MOVE_CHECK_BITS) == bits;
}
