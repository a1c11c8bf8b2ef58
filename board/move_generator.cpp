/*
 * Generates legal moves straight into a caller's buffer, with a mask of GEN_ flags choosing which
 * kinds are written, such as all moves, captures, castling, promotions and the kinds of checking
 * moves. Generate first builds a Context holding pins, discovered-check candidates, the squares
 * from which each piece type would check, and the target set. It then writes castling, knight,
 * slider, pawn and en passant moves, and king moves last; every word carries direct and discovered
 * check bits. Count applies the same legality rules but counts destinations by set size instead of
 * writing words. In double check everything except king moves is skipped.
 */
#include "board/move_generator.h"

#include "board/board_tables.h"
#include "foundation/os_dependent.h"

using ZoraxBasic::LowestSquare;
using ZoraxBasic::MoreThanOne;
using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

namespace {

// The code uses s & 7 as a square's file and s >> 3 as its rank, so FILE_A has one bit per rank
// and RANK_1 is the low byte.
constexpr SquareSet FILE_A = 0x0101010101010101ull;
constexpr SquareSet FILE_H = FILE_A << 7;
constexpr SquareSet RANK_1 = 0xffull;

// RankSet(2) is 0xff << 16, the third rank counted from the low end.
constexpr SquareSet RankSet(int rank) {
  return RANK_1 << (8 * rank);
}

// Direction codes of the opposite way.
constexpr int opposite_direction[9] = {0, 2, 1, 4, 3, 8, 7, 6, 5};

// Everything the generator computes once per call.
struct Context {
  const BOARD& b;
  unsigned mask;
  SquareSet own_all, enemy_all, occupancy;
  int king, enemy_king;
  bool in_check;
  // In single check this holds the checker and the squares between it and the king, and in double
  // check it is empty. Out of check it is ~own_all for GEN_ALL, enemy_all for GEN_CAPTURES, and
  // otherwise empty.
  SquareSet target;       // T
  SquareSet pinned;       // own pieces pinned against the own king
  // This set may include the own king, which the king section handles.
  SquareSet discoverers;  // own pieces whose move may uncover a check
  // For each piece type, the squares from which that piece would attack the enemy king under the
  // current occupancy; queen_checks is the union of the bishop and rook sets.
  SquareSet bishop_checks, rook_checks, queen_checks, knight_checks, pawn_checks;
  bool all;          // every destination (0x80, not in check)
  bool with_checks;  // checking moves are added (0x0e, not in check, no 0x80)
};

// Pieces of `own` that stand alone between `king` and a slider of `sliders`
// that moves along their line: pinned pieces when the sliders are the
// enemy's, discovered-check candidates when they are the own side's. Walks
// the sliders on the king's lines (usually none or one) instead of the
// pieces next to the king.
inline SquareSet LoneBlockers(const BOARD& b, int king, const SideSet& sliders, SquareSet own) {
  // Bishops are taken only on the king's diagonal lines and rooks only on its straight lines, so a
  // slider can only pin along a line it moves on.
  SquareSet snipers = ((sliders.bishops | sliders.queens) & board_tables.diagonal_lines[king]) |
                      ((sliders.rooks | sliders.queens) & board_tables.straight_lines[king]);
  SquareSet blockers = 0;
  while (snipers) {
    const SquareSet between = board_tables.between[PopLowestSquare(snipers)][king] & b.occupancy;
    // between counts pieces of both sides; exactly one means a lone blocker, kept only if it is
    // own. Zero pieces, a slider already attacking the king, adds nothing.
    if (!MoreThanOne(between)) blockers |= between & own;
  }
  return blockers;
}

// Squares of a piece's moves that uncover a check: off its line to the enemy king.
inline SquareSet DiscoveredDestinations(const Context& c, int from) {
  if (!(c.discoverers & SquareBit(from))) return 0;
  // Taking the complement means any destination outside the squares LineAttacks gives along the
  // enemy king's line counts as uncovering.
  return ~c.b.LineAttacks(from, board_tables.direction[c.enemy_king][from]);
}

inline int CapturedType(const BOARD& b, int square) {
  const int code = b.squares[square];
  // Square codes are sign times PieceType, so the absolute value is the captured type, and 0 for
  // an empty square.
  return code < 0 ? -code : code;
}

// Destinations of a piece selected by the mask.
inline SquareSet Select(const Context& c, SquareSet destinations, SquareSet checks,
                        SquareSet discovered) {
  // In check the target holds only the checker and the blocking squares, none of them own.
  if (c.in_check) return destinations & c.target;
  destinations &= ~c.own_all;
  if (c.all) return destinations;
  SquareSet keep = c.target;
  // When checks are requested, a quiet destination stays if the piece would attack the enemy king
  // from it or if a discoverer leaves its line.
  if (c.with_checks) keep |= checks | discovered;
  return destinations & keep;
}

template <int Kind>
inline Move* PieceMoves(Move* out, const Context& c, SquareSet pieces, SquareSet checks) {
  const BOARD& b = c.b;
  while (pieces) {
    const int from = PopLowestSquare(pieces);
    SquareSet attacks;
    if (Kind == KNIGHT) {
      // A pinned knight can never stay on its pin line, so it has no moves.
      if (c.pinned & SquareBit(from)) continue;
      attacks = board_tables.knight_attacks[from];
    } else {
      attacks = Kind == BISHOP ? b.BishopAttacks(from)
                : Kind == ROOK ? b.RookAttacks(from)
                               : b.QueenAttacks(from);
      if (c.pinned & SquareBit(from))
        attacks &= b.LineAttacks(from, board_tables.direction[c.king][from]);
    }
    const SquareSet discovered = DiscoveredDestinations(c, from);
    SquareSet destinations = Select(c, attacks, checks, discovered);
    // base holds the origin and the type; the destination, captured type and check bits are ORed
    // in per destination.
    const Move base = ComposeMove(from, 0, Kind);
    while (destinations) {
      const int to = PopLowestSquare(destinations);
      const SquareSet bit = SquareBit(to);
      *out++ = base | Move(to) << 6 | Move(CapturedType(b, to)) << 15 |
               ((checks & bit) ? MOVE_DIRECT_CHECK : 0) |
               ((discovered & bit) ? MOVE_DISCOVERED_CHECK : 0);
    }
  }
  return out;
}

// The promotion words of one pawn move onto the last rank.
Move* AddPromotionMoves(Move* out, const Context& c, int from, int to, unsigned mask,
                        Move check_bits, Move base) {
  // 1. Which promoted pieces give check from `to`.
  const SquareSet to_bit = SquareBit(to), from_bit = SquareBit(from);
  // Indexed by PieceType: true for each promoted piece that would give direct check from `to`.
  bool checks[6] = {false, false, false, false, false, false};
  // On a queen check square the queen checks, and so does the rook or the bishop, whichever line
  // type the square lies on.
  if (c.queen_checks & to_bit) {
    checks[QUEEN] = true;
    checks[(c.rook_checks & to_bit) ? ROOK : BISHOP] = true;
  } else if ((c.queen_checks & from_bit) &&
             board_tables.direction[c.enemy_king][from] == board_tables.direction[from][to]) {
    // Here the pawn stands on a slider line of the enemy king and moves further along it, away
    // from the king, so the promoted piece on `to` sees the king across the vacated `from`.
    // Example: enemy king on 20 and a pawn going from 52 to 60 on the same file, with rook_checks
    // holding 52, mark the queen and the rook.
    checks[QUEEN] = true;
    checks[(c.rook_checks & from_bit) ? ROOK : BISHOP] = true;
  } else if (c.knight_checks & to_bit) {
    checks[KNIGHT] = true;
  }
  // 2. Which promotions are written.
  const bool every = (mask & (GEN_ALL | GEN_ALL_PROMOTIONS)) != 0;
  // Either a direct check is requested, or a double check is requested and the move already
  // uncovers a check, so a direct check would make it double.
  const bool checking = (mask & GEN_DIRECT_CHECKS) ||
                        ((mask & GEN_DOUBLE_CHECKS) && check_bits == MOVE_DISCOVERED_CHECK);
  // 3. Queen, rook, bishop, knight.
  for (int piece = QUEEN; piece >= KNIGHT; --piece) {
    // Capture promotions arrive with GEN_QUEEN_PROMOTIONS added, so their queen word is always
    // written.
    const bool write =
        every || (piece == QUEEN && (mask & GEN_QUEEN_PROMOTIONS)) || (checking && checks[piece]);
    if (write)
      *out++ = base | check_bits | Move(piece) << 18 | (checks[piece] ? MOVE_DIRECT_CHECK : 0);
  }
  return out;
}

template <int Us>
Move* AddEnPassantMoves(Move* out, const Context& c, SquareSet candidates, int checker) {
  const BOARD& b = c.b;
  constexpr int sign = Us == WHITE ? 1 : -1;
  const SideSet& own = b.sides[Us];
  const SideSet& enemy = b.sides[Us ^ 1];
  // e is the en passant square and captured is the pawn just behind it: for white, e = 43 gives
  // captured = 35.
  const int e = b.plies[b.ply].en_passant_square;
  const int captured = e - sign * 8;
  const int k = c.king, x = c.enemy_king;
  const SquareSet own_straight = own.rooks | own.queens, own_diagonal = own.bishops | own.queens;
  const SquareSet enemy_straight = enemy.rooks | enemy.queens;
  const SquareSet enemy_diagonal = enemy.bishops | enemy.queens;
  auto sliders_of = [](int d, SquareSet straight, SquareSet diagonal) {
    return IsDiagonalDirection(d) ? diagonal : straight;
  };

  // 1. In check: the capture must take the checking pawn or, against a
  // slider, block its line on the en-passant square.
  if (c.in_check && checker != captured && !(c.target & SquareBit(e))) return out;

  // 2. Removing the captured pawn uncovers an own slider on the enemy king.
  bool uncovers = false;
  int d = board_tables.direction[x][captured];
  // On the enemy king's file the capturing pawn lands on e, next to the removed pawn on that same
  // file, so the file stays closed and the test is skipped.
  if ((captured & 7) != (x & 7) && d != DIR_NONE) {
    const SquareSet line = b.LineAttacks(captured, d);
    // On a rank the capturing pawn itself may still block; that case is handled per pawn below.
    uncovers = (line & SquareBit(x)) && (line & sliders_of(d, own_straight, own_diagonal));
  }
  // 3. Removing it exposes the own king.
  d = board_tables.direction[k][captured];
  // Same test for the own king: if removing the captured pawn opens an enemy slider onto it, no
  // pawn may take en passant.
  if ((captured & 7) != (k & 7) && d != DIR_NONE) {
    const SquareSet line = b.LineAttacks(captured, d);
    if ((line & SquareBit(k)) && (line & sliders_of(d, enemy_straight, enemy_diagonal))) return out;
  }
  // 4. Each capturing pawn.
  while (candidates) {
    const int p = PopLowestSquare(candidates);
    const int dk = board_tables.direction[k][p];
    if (dk != DIR_NONE) {
      // Both pawns leave the king's rank at once. If the nearer one sees the king and the farther
      // one sees an enemy rook or queen, the pair was the only cover and the capture is illegal.
      if ((captured >> 3) == (k >> 3)) {
        const bool p_nearer = board_tables.distance[p][k] < board_tables.distance[captured][k];
        const int nearer = p_nearer ? p : captured, farther = p_nearer ? captured : p;
        if ((b.RankAttacks(nearer) & SquareBit(k)) && (b.RankAttacks(farther) & enemy_straight))
          continue;
      }
      const int dm = board_tables.direction[p][e];
      // A pawn moving along its own line with the king stays on it. Otherwise, a lone pin through
      // p forbids the capture.
      if (board_tables.direction[p][k] != dm && dk != dm) {
        const SquareSet line = b.LineAttacks(p, dk);
        if ((line & SquareBit(k)) && (line & sliders_of(dk, enemy_straight, enemy_diagonal)))
          continue;
      }
    }
    // pawn_checks holds the squares from which an own pawn attacks the enemy king.
    Move bits = (c.pawn_checks & SquareBit(e)) ? MOVE_DIRECT_CHECK : 0;
    if (uncovers) {
      bits |= MOVE_DISCOVERED_CHECK;
    } else if ((p >> 3) == (x >> 3)) {
      const bool p_nearer = board_tables.distance[p][x] < board_tables.distance[captured][x];
      const int nearer = p_nearer ? p : captured, farther = p_nearer ? captured : p;
      if ((b.RankAttacks(nearer) & SquareBit(x)) && (b.RankAttacks(farther) & own_straight))
        bits |= MOVE_DISCOVERED_CHECK;
    } else if ((c.discoverers & SquareBit(p)) &&
               board_tables.direction[x][e] != board_tables.direction[x][p]) {
      // Otherwise a discoverer uncovers a check only when e lies off its line to the enemy king.
      bits |= MOVE_DISCOVERED_CHECK;
    }
    const int check_bits = int(bits >> 21);
    const unsigned mask = c.mask;
    // Unless captures or all moves are requested, a word is written only when its kind of check is
    // asked for; check_bits 1, 2 and 3 are direct, discovered and double.
    const bool write = (mask & (GEN_CAPTURES | GEN_ALL)) ||
                       (check_bits == 1 && (mask & GEN_DIRECT_CHECKS)) ||
                       (check_bits == 2 && (mask & GEN_DISCOVERED_CHECKS)) ||
                       (check_bits == 3 && (mask & GEN_DOUBLE_CHECKS));
    if (write) *out++ = ComposeMove(p, e, PAWN, PAWN) | bits;
  }
  return out;
}

template <int Us>
inline SquareSet Forward(SquareSet s) {
  // One rank toward the far side, +8 for white and -8 for black; bits shifted off the board drop
  // out.
  return Us == WHITE ? s << 8 : s >> 8;
}

template <int Us>
Move* Generate(Move* out, const BOARD& b, unsigned mask) {
  constexpr int Them = Us ^ 1;
  constexpr int sign = Us == WHITE ? 1 : -1;
  const SideSet& own = b.sides[Us];
  const SideSet& enemy = b.sides[Them];
  const PlyRecord& record = b.plies[b.ply];

  // The target, pins, check sets and flags start at zero and are filled in below, after castling.
  Context c{b,
            mask,
            own.all,
            enemy.all,
            b.occupancy,
            own.king_square,
            enemy.king_square,
            record.in_check != 0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            false,
            false};
  const int k = c.king, x = c.enemy_king;

  // 1. Castling.
  if (!c.in_check && (record.castling & (Us == WHITE ? 3 : 12))) {
    const int home = Us == WHITE ? E1 : E8;
    // pawn_attacks[Us][s] holds the squares a pawn of Us on s would attack, which are exactly the
    // squares from which an enemy pawn attacks s.
    auto attacked = [&](int s) {
      return (board_tables.pawn_attacks[Us][s] & enemy.pawns) || b.IsSquareAttacked(s, enemy);
    };
    const SquareSet enemy_king_bit = SquareBit(x);
    if (record.castling & (Us == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE)) {
      const int f = home + 1, g = home + 2;
      // The king's own square needs no test, since castling is tried only out of check; the king
      // crosses f and lands on g, so both must be empty and unattacked.
      if (!(c.occupancy & (SquareBit(f) | SquareBit(g))) && !attacked(f) && !attacked(g)) {
        // After castling the rook on f sees west along the rank what home sees now, because home
        // is then empty, and east it meets the own king; it sees the same file as now. An enemy
        // king in either set means a direct check.
        const bool check = ((b.RankAttacks(home) | b.FileAttacks(f)) & enemy_king_bit) != 0;
        if ((mask & GEN_CASTLING) || ((mask & GEN_DIRECT_CHECKS) && check))
          *out++ = ComposeMove(home, g, KING) | (check ? MOVE_DIRECT_CHECK : 0);
      }
    }
    if (record.castling & (Us == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE)) {
      const int d = home - 1, cc = home - 2, bb = home - 3;
      // b must be empty for the rook to pass, but it may be attacked, since the king crosses only
      // d and lands on c.
      if (!(c.occupancy & (SquareBit(d) | SquareBit(cc) | SquareBit(bb))) && !attacked(cc) &&
          !attacked(d)) {
        // Same rook test for d as for f on the king side.
        const bool check = ((b.RankAttacks(home) | b.FileAttacks(d)) & enemy_king_bit) != 0;
        if ((mask & GEN_CASTLING) || ((mask & GEN_DIRECT_CHECKS) && check))
          *out++ = ComposeMove(home, cc, KING) | (check ? MOVE_DIRECT_CHECK : 0);
      }
    }
  }

  // 2. Check state.
  SquareSet checkers = 0;
  // Holds up to two checkers' directions toward the king for the king-move filter; -1 marks an
  // unused entry.
  int checker_direction[2] = {-1, -1};
  if (c.in_check) {
    checkers = b.AttackersOf(k) & c.enemy_all;
    SquareSet first_two = checkers;
    for (int i = 0; i < 2 && first_two; ++i) {
      const int s = PopLowestSquare(first_two);
      // A pawn's attack does not continue past the king, so stepping away along its diagonal stays
      // allowed. The ray[d - 1] indexing shows step directions start at 1, so 0 never matches one.
      checker_direction[i] = b.squares[s] == -sign * PAWN ? 0 : board_tables.direction[s][k];
    }
  }
  const bool double_check = MoreThanOne(checkers);

  // 3. Target set.
  if (c.in_check) {
    if (!double_check) {
      const int s = LowestSquare(checkers);
      // In single check the other pieces may only capture the checker or block on the squares
      // between it and the king.
      c.target = SquareBit(s) | board_tables.between[s][k];
    }
  } else if (mask & GEN_ALL) {
    c.target = ~c.own_all;
  } else if (mask & GEN_CAPTURES) {
    c.target = c.enemy_all;
  }
  c.all = !c.in_check && (mask & GEN_ALL);
  c.with_checks = !c.in_check && !c.all && (mask & GEN_CHECKS);

  // 4. Discovered-check candidates, check squares, pins.
  c.discoverers = LoneBlockers(b, x, own, c.own_all);
  c.bishop_checks = b.BishopAttacks(x);
  c.rook_checks = b.RookAttacks(x);
  c.queen_checks = c.bishop_checks | c.rook_checks;
  c.knight_checks = board_tables.knight_attacks[x];
  // pawn_attacks[Them][x] holds the squares from which a pawn of Us attacks x.
  c.pawn_checks = board_tables.pawn_attacks[Them][x];

  // In double check only the king can move, so every other generator is skipped.
  if (!double_check) {
    c.pinned = LoneBlockers(b, k, enemy, c.own_all);

    // 5.-6. Knights, bishops, rooks, queens.
    out = PieceMoves<KNIGHT>(out, c, own.knights, c.knight_checks);
    out = PieceMoves<BISHOP>(out, c, own.bishops, c.bishop_checks);
    out = PieceMoves<ROOK>(out, c, own.rooks, c.rook_checks);
    out = PieceMoves<QUEEN>(out, c, own.queens, c.queen_checks);

    // 7. Pawns.
    const SquareSet last_rank = RankSet(Us == WHITE ? 7 : 0);
    SquareSet checking_pawn_squares = 0;  // X of the pawn moves
    if (c.with_checks) checking_pawn_squares = c.pawn_checks;
    // For any mask bit in 0x3e, pushes and captures onto the last rank are kept so that they reach
    // AddPromotionMoves, which then chooses the words.
    const SquareSet selected_otherwise = (mask & 0x3e) ? last_rank : 0;
    auto pawn_word = [&](int from, int to) {
      const SquareSet bit = SquareBit(to);
      Move bits = (c.pawn_checks & bit) ? MOVE_DIRECT_CHECK : 0;
      // The pawn uncovers a check only when it leaves the line from the enemy king.
      if ((c.discoverers & SquareBit(from)) &&
          board_tables.direction[x][to] != board_tables.direction[x][from])
        bits |= MOVE_DISCOVERED_CHECK;
      return bits;
    };
    auto keep = [&](int from, int to, SquareSet base_set, Move bits) {
      // In check the sets are already cut to the target, and with GEN_ALL every move stays.
      // Otherwise a move stays when base_set holds its square, or when checks are requested and
      // the move checks.
      if (c.in_check || c.all) return true;
      if (base_set & SquareBit(to)) return true;
      (void)from;
      return c.with_checks && ((checking_pawn_squares & SquareBit(to)) || bits != 0);
    };

    if (mask & 0xbe) {
      const SquareSet king_file = FILE_A << (k & 7);
      // A pinned pawn may push only when the pin runs along the king's file, since a push then
      // keeps it on the pin line.
      const SquareSet pushers = own.pawns & ~(c.pinned & ~king_file);
      const SquareSet empty = ~c.occupancy;
      SquareSet single = Forward<Us>(pushers) & empty;
      // Double pushes grow out of single pushes that landed on rank index 2 for white or 5 for
      // black, and need the next square empty as well.
      SquareSet doubles =
          Forward<Us>(single & RankSet(Us == WHITE ? 2 : 5)) & empty & RankSet(Us == WHITE ? 3 : 4);
      // In check a push can only block, so both sets are cut to the target.
      if (c.in_check) {
        single &= c.target;
        doubles &= c.target;
      }
      while (single) {
        const int to = PopLowestSquare(single);
        const int from = to - sign * 8;
        const Move bits = pawn_word(from, to);
        if (!keep(from, to, selected_otherwise, bits)) continue;
        const Move base = ComposeMove(from, to, PAWN);
        if (SquareBit(to) & last_rank) {
          // Only the discovered bit is passed; the direct bit is decided for each promoted piece.
          out = AddPromotionMoves(out, c, from, to, mask, bits & MOVE_DISCOVERED_CHECK, base);
        } else {
          *out++ = base | bits;
        }
      }
      while (doubles) {
        const int to = PopLowestSquare(doubles);
        const int from = to - sign * 16;
        const Move bits = pawn_word(from, to);
        // Double pushes get no base set: they stay only under the general rules or when they give
        // check.
        if (!keep(from, to, 0, bits)) continue;
        *out++ = ComposeMove(from, to, PAWN) | bits;
      }
    }

    if (mask & 0x9f) {
      const SquareSet free_pawns = own.pawns & ~c.pinned;
      const SquareSet pinned_pawns = own.pawns & c.pinned;
      // All ones when captures or all moves are requested, so keep accepts every capture.
      const SquareSet capture_set = (mask & (GEN_CAPTURES | GEN_ALL)) ? ~SquareSet{0} : 0;
      // Towards the a-file, then towards the h-file.
      for (int side = 0; side < 2; ++side) {
        // The steps are 7 and 9 for white and -9 and -7 for black. movers drops the edge file a
        // shift would wrap from: a white pawn on 8 shifted by 7 would land on 15, at the other
        // edge.
        const int step = Us == WHITE ? (side == 0 ? 7 : 9) : (side == 0 ? -9 : -7);
        const SquareSet movers = side == 0 ? ~FILE_A : ~FILE_H;
        SquareSet targets =
            (step > 0 ? (free_pawns & movers) << step : (free_pawns & movers) >> -step) &
            c.enemy_all;
        for (SquareSet p = pinned_pawns & movers; p;) {
          const int from = PopLowestSquare(p);
          const int to = from + step;
          // A pinned pawn may capture only along its pin line, that is, when the target lies in
          // the same direction from the king as the pawn.
          if ((c.enemy_all & SquareBit(to)) &&
              board_tables.direction[k][to] == board_tables.direction[k][from])
            targets |= SquareBit(to);
        }
        if (c.in_check) targets &= c.target;
        while (targets) {
          const int to = PopLowestSquare(targets);
          const int from = to - step;
          const Move bits = pawn_word(from, to);
          if (!keep(from, to, capture_set | selected_otherwise, bits)) continue;
          const Move base = ComposeMove(from, to, PAWN, CapturedType(b, to));
          if (SquareBit(to) & last_rank) {
            out = AddPromotionMoves(out, c, from, to, mask | GEN_QUEEN_PROMOTIONS,
                                    bits & MOVE_DISCOVERED_CHECK, base);
          } else {
            *out++ = base | bits;
          }
        }
      }
      // En passant.
      const int e = record.en_passant_square;
      if (e != 0) {
        // The own pawns that attack e, found through the reverse pawn table.
        const SquareSet candidates = board_tables.pawn_attacks[Them][e] & own.pawns;
        if (candidates)
          out = AddEnPassantMoves<Us>(out, c, candidates, c.in_check ? LowestSquare(checkers) : -1);
      }
    }
  }

  // 9. King.
  SquareSet destinations =
      board_tables.king_attacks[k] & ~board_tables.king_attacks[x] & ~c.own_all;
  // The own king can be a discoverer; stepping off its line to the enemy king then opens an own
  // slider.
  SquareSet discovered = 0;
  if (c.discoverers & SquareBit(k)) {
    const int d = board_tables.direction[k][x];
    const int line_d = d == DIR_NONE ? DIR_WEST : d;
    // The rays from k in d and in opposite_direction[d] together make the full line; ray is
    // indexed by direction minus one.
    const SquareSet line =
        board_tables.ray[line_d - 1][k] | board_tables.ray[opposite_direction[line_d] - 1][k];
    discovered = destinations & ~line;
  }
  // Out of check king moves are cut to the target, plus discovered checks when those are requested
  // without GEN_ALL. In check the king may go to any safe square.
  if (!c.in_check) {
    SquareSet keep = c.target;
    if ((mask & GEN_DISCOVERED_CHECKS) && !(mask & GEN_ALL)) keep |= discovered;
    destinations &= keep;
  }
  while (destinations) {
    const int to = PopLowestSquare(destinations);
    // Attacks are tested with the king still on k, so a slider's ray stops at the king.
    if (board_tables.pawn_attacks[Us][to] & enemy.pawns) continue;
    if (b.IsSquareAttacked(to, enemy)) continue;
    if (c.in_check) {
      const int d = board_tables.direction[k][to];
      // Such a step continues the checker's line away from it; the square looked safe only because
      // the king itself blocked the ray.
      if (d == checker_direction[0] || d == checker_direction[1]) continue;
    }
    *out++ = ComposeMove(k, to, KING, CapturedType(b, to)) |
             ((discovered & SquareBit(to)) ? MOVE_DISCOVERED_CHECK : 0);
  }
  return out;
}

// The number of legal moves, by the rules Generate follows for mask 0xff
// but without writing words or working out check bits: destinations are
// counted by set, promotions four at a time.
template <int Us>
int Count(const BOARD& b) {
  constexpr int Them = Us ^ 1;
  constexpr int sign = Us == WHITE ? 1 : -1;
  const SideSet& own = b.sides[Us];
  const SideSet& enemy = b.sides[Them];
  const PlyRecord& record = b.plies[b.ply];
  const int k = own.king_square, x = enemy.king_square;
  const bool in_check = record.in_check != 0;
  int count = 0;

  // Castling.
  if (!in_check && (record.castling & (Us == WHITE ? 3 : 12))) {
    const int home = Us == WHITE ? E1 : E8;
    auto attacked = [&](int s) {
      return (board_tables.pawn_attacks[Us][s] & enemy.pawns) || b.IsSquareAttacked(s, enemy);
    };
    if ((record.castling & (Us == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE)) &&
        !(b.occupancy & (SquareBit(home + 1) | SquareBit(home + 2))) && !attacked(home + 1) &&
        !attacked(home + 2))
      ++count;
    if ((record.castling & (Us == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE)) &&
        !(b.occupancy & (SquareBit(home - 1) | SquareBit(home - 2) | SquareBit(home - 3))) &&
        !attacked(home - 2) && !attacked(home - 1))
      ++count;
  }

  // Check state and the squares the pieces other than the king may reach.
  SquareSet checkers = 0;
  int checker_direction[2] = {-1, -1};
  // Out of check this is every square not held by an own piece, so counting attack sets against it
  // counts quiet moves and captures together.
  SquareSet target = ~own.all;
  if (in_check) {
    checkers = b.AttackersOf(k) & enemy.all;
    SquareSet first_two = checkers;
    for (int i = 0; i < 2 && first_two; ++i) {
      const int s = PopLowestSquare(first_two);
      checker_direction[i] = b.squares[s] == -sign * PAWN ? 0 : board_tables.direction[s][k];
    }
    // Double check leaves target at 0, which skips every block except the king's.
    target = MoreThanOne(checkers) ? 0
                                   : SquareBit(LowestSquare(checkers)) |
                                         board_tables.between[LowestSquare(checkers)][k];
  }

  if (target) {
    const SquareSet pinned = LoneBlockers(b, k, enemy, own.all);
    // Knights, bishops, rooks, queens.
    for (SquareSet p = own.knights & ~pinned; p;)
      count += ZoraxBasic::PopCount(board_tables.knight_attacks[PopLowestSquare(p)] & target);
    auto sliders = [&](SquareSet pieces, auto attacks_of) {
      while (pieces) {
        const int from = PopLowestSquare(pieces);
        SquareSet attacks = attacks_of(from);
        if (pinned & SquareBit(from))
          attacks &= b.LineAttacks(from, board_tables.direction[k][from]);
        count += ZoraxBasic::PopCount(attacks & target);
      }
    };
    sliders(own.bishops, [&](int from) { return b.BishopAttacks(from); });
    sliders(own.rooks, [&](int from) { return b.RookAttacks(from); });
    sliders(own.queens, [&](int from) { return b.QueenAttacks(from); });

    // Pawn pushes; a promotion is four moves.
    const SquareSet last_rank = RankSet(Us == WHITE ? 7 : 0);
    // Same push rules as Generate; each push onto the last rank counts as four promotion words.
    const SquareSet pushers = own.pawns & ~(pinned & ~(FILE_A << (k & 7)));
    const SquareSet empty = ~b.occupancy;
    const SquareSet single = Forward<Us>(pushers) & empty;
    const SquareSet doubles =
        Forward<Us>(single & RankSet(Us == WHITE ? 2 : 5)) & empty & RankSet(Us == WHITE ? 3 : 4);
    // Example: two ordinary single pushes, one push onto the last rank and one double push give 2
    // + 4 + 1 = 7.
    count += ZoraxBasic::PopCount(single & target & ~last_rank) +
             4 * ZoraxBasic::PopCount(single & target & last_rank) +
             ZoraxBasic::PopCount(doubles & target);

    // Pawn captures.
    const SquareSet free_pawns = own.pawns & ~pinned;
    const SquareSet pinned_pawns = own.pawns & pinned;
    for (int side = 0; side < 2; ++side) {
      const int step = Us == WHITE ? (side == 0 ? 7 : 9) : (side == 0 ? -9 : -7);
      const SquareSet movers = side == 0 ? ~FILE_A : ~FILE_H;
      SquareSet targets =
          (step > 0 ? (free_pawns & movers) << step : (free_pawns & movers) >> -step) & enemy.all;
      for (SquareSet p = pinned_pawns & movers; p;) {
        const int from = PopLowestSquare(p);
        const int to = from + step;
        if ((enemy.all & SquareBit(to)) &&
            board_tables.direction[k][to] == board_tables.direction[k][from])
          targets |= SquareBit(to);
      }
      // In check only captures of the checker pass, since target then holds the checker and the
      // squares between.
      targets &= target;
      count += ZoraxBasic::PopCount(targets & ~last_rank) +
               4 * ZoraxBasic::PopCount(targets & last_rank);
    }

    // En passant: the generator's own test, on a scratch list.
    const int e = record.en_passant_square;
    if (e != 0) {
      const SquareSet candidates = board_tables.pawn_attacks[Them][e] & own.pawns;
      if (candidates) {
        // Only the number of words AddEnPassantMoves writes is used, so the check sets stay zero
        // and the mask is GEN_EVERYTHING.
        const Context c{b,         GEN_EVERYTHING, own.all, enemy.all, b.occupancy, k, x, in_check,
                        target,    pinned,         0,       0,         0,           0, 0, 0,
                        !in_check, false};
        // At most two pawns can attack e and each writes at most one word, so two slots are
        // enough.
        Move scratch[2];
        count += int(
            AddEnPassantMoves<Us>(scratch, c, candidates, in_check ? LowestSquare(checkers) : -1) -
            scratch);
      }
    }
  }

  // King.
  for (SquareSet d = board_tables.king_attacks[k] & ~board_tables.king_attacks[x] & ~own.all; d;) {
    const int to = PopLowestSquare(d);
    if (board_tables.pawn_attacks[Us][to] & enemy.pawns) continue;
    if (b.IsSquareAttacked(to, enemy)) continue;
    // The same king filter as in Generate, without any target, since every safe step counts.
    if (in_check) {
      const int dir = board_tables.direction[k][to];
      if (dir == checker_direction[0] || dir == checker_direction[1]) continue;
    }
    ++count;
  }
  return count;
}

}  // namespace

int CountLegalMoves(const BOARD& board) {
  return board.side_to_move == WHITE ? Count<WHITE>(board) : Count<BLACK>(board);
}

// Writes from the start of buffer and returns one past the last word; buffer needs room for
// MAX_MOVES words.
Move* GenerateLegalMoves(Move* buffer, const BOARD& board, unsigned mask) {
  return board.side_to_move == WHITE ? Generate<WHITE>(buffer, board, mask)
                                     : Generate<BLACK>(buffer, board, mask);
}

std::vector<Move> GenerateLegalMoveList(const BOARD& board) {
  Move buffer[MAX_MOVES + 1];
  // The slot past MAX_MOVES holds INVALID as a sentinel; if generation writes past the bound it is
  // overwritten and the assert below reports it.
  buffer[MAX_MOVES] = INVALID;
  const Move* end = GenerateLegalMoves(buffer, board, GEN_EVERYTHING);
  const long NUM_MOVES = end - buffer;
  CHECKED_ASSERT(NUM_MOVES <= MAX_MOVES && buffer[MAX_MOVES] == INVALID,
                 "buffer overrun: increase the constant MAX_MOVES!");
  return std::vector<Move>(buffer, buffer + NUM_MOVES);
}
