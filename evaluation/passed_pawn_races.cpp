/*
 * Scores passed-pawn races in endgames where one side has no pieces, or only kings and pawns
 * remain. Each scorer first looks for passers the enemy king cannot catch and values the most
 * advanced one by its rank class and by who moves. Failing that, each passer is tried as a lone
 * king-and-pawn ending in the compiled-in bitbase, and the winners are summed up to a cap. When
 * both colours have passers, they are played against each other in the two-pawn bitbase by max-min
 * from both views, and the two results are averaged. Black is handled by mirroring squares top to
 * bottom (square XOR 56, byte swap of a set), so the tables need only white's view.
 */
#include "evaluation/passed_pawn_races.h"

#include <algorithm>
#include <cstdlib>

#include "bitbases/pawn_bitbases.h"
#include "bitbases/single_pawn_bitbases_data.h"
#include "evaluation/endgame_evaluation.h"
#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// Row 0 applies when the passer's side is to move and row 1 when the defender is; the column is
// the rank class 1..6, and column 0 is never produced by the rank-class helpers. For example, a
// free white passer on e6 (rank class 5) with white to move is worth 800.
constexpr int RACE_VALUE[2][7] = {{0, 640, 640, 720, 760, 800, 920},
                                  {0, 520, 520, 640, 720, 760, 800}};
// Value of each winning passer by its rank class; the per-colour sum is cut at UNSTOPPABLE_CAP, so
// two winning passers of class 6 (250 + 250) give 400, not 500.
constexpr int UNSTOPPABLE_VALUE[7] = {0, 210, 210, 215, 225, 240, 250};
constexpr int UNSTOPPABLE_CAP = 400;

// King distance values of the endgame passer term by distance.
constexpr int OWN_KING_TO_QUEENING[8] = {6, 6, 3, 0, -3, -4, -5, -6};
constexpr int OWN_KING_TO_PAWN[8] = {0, 4, 3, 0, -2, -3, -5, -6};
constexpr int ENEMY_KING_TO_QUEENING[8] = {5, 5, 3, -1, -5, -12, -16, -20};
constexpr int ENEMY_KING_TO_PAWN[8] = {0, 5, 3, 1, 0, -3, -6, -9};

inline int Distance(int a, int b) {
  return board_tables.distance[a][b];
}

// Rank class of a non-empty set of passers: the rank of its most advanced
// member counted from its own side (second rank 1 .. seventh rank 6).
inline int WhiteRankClass(SquareSet passers) {
  // The highest square of the set lies on the most advanced rank, and shifting by 3 gives the rank
  // index. For passers on b3 and g6, the highest square is g6 (46), and 46 >> 3 = 5.
  return HighestSquare(passers) >> 3;
}
inline int BlackRankClass(SquareSet passers) {
  // For black the lowest square is the most advanced one. A black passer on d2 (square 11) gives 7
  // - 1 = 6.
  return 7 - (LowestSquare(passers) >> 3);
}

// Whether the lone king-and-pawn ending of the pawn side (seen as white:
// pawn p, king K, lone king k; s 0 when the pawn side moves) is won.
inline bool SinglePawnWins(int s, int p, int king, int lone_king) {
  // The index picks one 64-bit word per side to move, pawn square and king square, and the bit of
  // the lone king's square in it is tested. A set bit means the ending is not won, hence the
  // negation.
  return !((ZoraxBitbases::single_pawn_bitbases_data[s * 4096 + p * 64 + king] >> lone_king) & 1);
}

template <int C>
int UnstoppablePassers(const EvaluationWorkArea& work, const BOARD& board) {
  // Row of the bitbase: 0 when colour C is to move.
  const int s = board.side_to_move == C ? 0 : 1;
  // Both kings and, below, the passers are mapped into C's view, so a black pawn is probed as a
  // white pawn moving up.
  const int king = RelSquare<C>(board.sides[C].king_square);
  const int lone_king = RelSquare<C>(board.sides[C ^ 1].king_square);
  int sum = 0;
  for (SquareSet passers = RelSet<C>(work.pawns[C].passer_squares); passers;) {
    const int p = PopLowestSquare(passers);
    // Passers that do not win as a lone king-and-pawn ending add nothing.
    if (!SinglePawnWins(s, p, king, lone_king)) continue;
    // In the relative view, p >> 3 is the passer's rank class.
    sum += UNSTOPPABLE_VALUE[p >> 3];
    // The loop stops as soon as the cap is reached, so the result never exceeds 400.
    if (sum >= UNSTOPPABLE_CAP) return UNSTOPPABLE_CAP;
  }
  return sum;
}

// The colour C guards every enemy front passer's path (relative to C's enemy
// moving down): C's attacks away from its king, or its men, on each path.
template <int C>
bool GuardsEnemyPassers(const EvaluationWorkArea& work, const BOARD& board) {
  const SideSet& own = board.sides[C];
  // Squares attacked by C's pieces, minus every square next to C's king even if a piece also hits
  // it, plus the squares of C's men other than the king.
  const SquareSet guard =
      (work.pieces[C].attacked_squares & ~board_tables.king_attacks[own.king_square]) |
      (own.all & ~Bit(own.king_square));
  // Enemy passers seen as black pawns moving down (relative to C).
  for (SquareSet passers = RelSet<C>(work.pawns[C ^ 1].passer_squares); passers;) {
    int b = PopLowestSquare(passers);
    // A passer still on its home rank (rank index 6 in this view) is treated as one rank lower, so
    // its path begins beyond its double-step square.
    if ((b >> 3) == 6) b -= 8;
    // The path is every square below the passer on its file, mapped back to real squares.
    const SquareSet path = RelSet<C>(FileSet(b & 7) & (Bit(b) - 1));
    // One unguarded path decides the answer; with no enemy passers the loop is skipped and the
    // result is true.
    if (!(path & guard)) return false;
  }
  return true;
}

// Passers of C that the enemy king cannot catch (real squares).
template <int C>
SquareSet OutOfReach(const EvaluationWorkArea& work, const BOARD& board) {
  const int enemy_king = board.sides[C ^ 1].king_square;
  const SquareSet reach =
      C == WHITE ? board_tables.white_pawns_out_of_reach[enemy_king][board.side_to_move]
                 : board_tables.black_pawns_out_of_reach[enemy_king][board.side_to_move];
  // Only C's front passers standing on squares that the table marks out of reach for this enemy
  // king square and side to move.
  return work.pawns[C].passer_squares & reach;
}

inline int RowOf(const BOARD& board, int colour) {
  return board.side_to_move == colour ? 0 : 1;
}

// The outcome value of one white passer w against one black passer b.
int PairValue(int side_to_move, int white_king, int black_king, int w, int b) {
  // A win is valued by white's passer rank (row 0 when white moves), a loss by black's passer rank
  // from black's side (row 0 when black moves), and anything else scores 0. For example, a loss
  // with black to move and the black pawn on c2 (square 10) gives -RACE_VALUE[0][6] = -920.
  const int outcome =
      ZoraxBitbases::ProbeTwoPawnsBitbase(side_to_move, white_king, black_king, w, b);
  if (outcome == ZoraxBitbases::boWin) return RACE_VALUE[side_to_move == WHITE ? 0 : 1][w >> 3];
  if (outcome == ZoraxBitbases::boLoss)
    return -RACE_VALUE[side_to_move == BLACK ? 0 : 1][7 - (b >> 3)];
  return 0;
}

// Squares of a set mirrored top to bottom.
inline SquareSet FlipSet(SquareSet s) {
  // Reversing the eight bytes reverses the rank order, the set form of square XOR 56.
  return __builtin_bswap64(s);
}

}  // namespace

// No range check is made: row must be 0..1 and rank_class 0..6.
int RaceValue(int row, int rank_class) {
  return RACE_VALUE[row][rank_class];
}
int UnstoppableValue(int rank_class) {
  return UNSTOPPABLE_VALUE[rank_class];
}

// The value is in white's view. When the flag is not NO_RACE, the value is 0 and the caller is
// left to settle the race.
std::pair<int, int> PasserRaceEndgameTerm(const EvaluationWorkArea& work, const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // Black without pieces is tested first, so when neither side has pieces, only white's passers
  // are scored here.
  const bool black_pieces = black.minor_units + black.major_units != 0;
  const bool white_pieces = white.minor_units + white.major_units != 0;
  // 2. Black without pieces.
  if (!black_pieces) {
    if (!work.pawns[WHITE].passer_squares) return {0, NO_RACE};
    const SquareSet free = OutOfReach<WHITE>(work, board);
    // A free passer outranks everything else. With white to move and free passers on a5 and h6,
    // the rank class is 5 and the value is 800.
    if (free) return {RACE_VALUE[RowOf(board, WHITE)][WhiteRankClass(free)], NO_RACE};
    // The unstoppable sum is used only when black has no passed pawns; otherwise both sides race
    // and the race flag is returned.
    if (!work.pawns[BLACK].passed_pawns) return {WhiteUnstoppablePassers(work, board), NO_RACE};
    return {0, WHITE_PASSERS_RACE};
  }
  // 3.
  if (white_pieces) return {0, NO_RACE};
  // 4. White without pieces.
  if (!work.pawns[BLACK].passer_squares) return {0, NO_RACE};
  const SquareSet free = OutOfReach<BLACK>(work, board);
  // This mirrors the white branch with the sign turned, since scores are in white's view.
  if (free) return {-RACE_VALUE[RowOf(board, BLACK)][BlackRankClass(free)], NO_RACE};
  if (!work.pawns[WHITE].passed_pawns) return {-BlackUnstoppablePassers(work, board), NO_RACE};
  return {0, BLACK_PASSERS_RACE};
}

int WhiteUnstoppablePassers(const EvaluationWorkArea& work, const BOARD& board) {
  return UnstoppablePassers<WHITE>(work, board);
}
int BlackUnstoppablePassers(const EvaluationWorkArea& work, const BOARD& board) {
  return UnstoppablePassers<BLACK>(work, board);
}

int WhiteUnstoppableIfSafe(const EvaluationWorkArea& work, const BOARD& board) {
  return GuardsEnemyPassers<WHITE>(work, board) ? WhiteUnstoppablePassers(work, board) : 0;
}
int BlackUnstoppableIfSafe(const EvaluationWorkArea& work, const BOARD& board) {
  return GuardsEnemyPassers<BLACK>(work, board) ? -BlackUnstoppablePassers(work, board) : 0;
}

// Pure pawn-ending race value in white's view.
int PawnRaceTerm(const EvaluationWorkArea& work, const BOARD& board) {
  const SquareSet white = work.pawns[WHITE].passer_squares;
  const SquareSet black = work.pawns[BLACK].passer_squares;
  // 1.
  if (white && black)
    return ZoraxBitbases::two_pawns_bitbase_data ? TwoPawnsRaceTerm(board, white, black) : 0;
  // 2.
  if (white) {
    const SquareSet free = OutOfReach<WHITE>(work, board);
    // Values here are doubled: with white to move and a free passer on g7 (rank class 6), the term
    // is 2 * 920 = 1840.
    return free ? 2 * RACE_VALUE[RowOf(board, WHITE)][WhiteRankClass(free)]
                : 2 * WhiteUnstoppablePassers(work, board);
  }
  // 3.
  if (black) {
    const SquareSet free = OutOfReach<BLACK>(work, board);
    return free ? -2 * RACE_VALUE[RowOf(board, BLACK)][BlackRankClass(free)]
                : -2 * BlackUnstoppablePassers(work, board);
  }
  return 0;
}

// With an empty white set the result is -32767; with an empty black set every inner minimum stays
// 32767.
int TwoPawnsMinimax(int side_to_move, int white_king, int black_king, SquareSet white_passers,
                    SquareSet black_passers) {
  int best = -32767;
  // White's passers from the most advanced down.
  for (SquareSet ws = white_passers; ws;) {
    const int w = HighestSquare(ws);
    ws &= ~Bit(w);
    int worst = 32767;
    for (SquareSet bs = black_passers; bs;) {
      const int b = PopLowestSquare(bs);
      worst = std::min(worst, PairValue(side_to_move, white_king, black_king, w, b));
      // Once this passer's worst case is no better than the best found so far, it cannot raise the
      // maximum, so the remaining black passers are skipped.
      if (worst <= best) break;
    }
    best = std::max(best, worst);
  }
  return best;
}

// The second probe swaps colours and mirrors every square, giving black's value as if black were
// white, so (vw - vb) / 2 averages the two views. For example, vw = 800 and vb = 0 give 400. The
// two-pawn bitbase must be loaded.
int TwoPawnsRaceTerm(const BOARD& board, SquareSet white_passers, SquareSet black_passers) {
  const int stm = board.side_to_move;
  const int wk = board.sides[WHITE].king_square, bk = board.sides[BLACK].king_square;
  // 1. White's value.
  const int vw = TwoPawnsMinimax(stm, wk, bk, white_passers, black_passers);
  // 2. Black's value: every square mirrored, the colours exchanged.
  const int vb =
      TwoPawnsMinimax(stm ^ 1, bk ^ 56, wk ^ 56, FlipSet(black_passers), FlipSet(white_passers));
  // 3.
  return (vw - vb) / 2;
}

// The pawn moves up, and q is its queening square. h stays 0 unless the attacking rook cuts the
// defending king off.
int PasserSupportTerm(int ra, int rd, int ka, int kd, int p) {
  const int q = 56 + (p & 7);
  const int pf = p & 7, pr = p >> 3;
  const SquareSet men = Bit(ra) | Bit(rd) | Bit(ka) | Bit(kd) | Bit(p);
  int h = 0;
  // 1.
  if (kd == q) return 10;
  // 2. The attacking rook cuts the defending king off.
  auto between_files = [&](int file, int from, int to) {
    return file >= std::min(from, to) && file <= std::max(from, to);
  };
  const int kdf = kd & 7;
  // Between-files is inclusive, so a rook on the pawn's or the defending king's file counts, as
  // long as no other man stands on the rook's file.
  if (std::abs(kdf - pf) >= 2 && between_files(ra & 7, pf, kdf) &&
      !((men & ~Bit(ra)) & FileSet(ra & 7))) {
    // h is the defending king's file distance from the pawn.
    h = std::abs(kdf - pf);
    // This case needs a seventh-rank pawn not on a rook file, the attacking king on the queening
    // square and the defending rook on an adjacent file. The term is 350 - 8 * |rook rank index -
    // 3| + 4 * h.
    if (pr == 6 && pf >= 1 && pf <= 6 && ka == q && h >= 2 && std::abs((rd & 7) - pf) == 1)
      return 350 - 8 * std::abs((ra >> 3) - 3) + 4 * h;
    // A cut-off of three or more files with the pawn on the sixth rank or beyond gives 8 * h +
    // 250; for example, h = 3 gives 274.
    if (pr >= 5 && h >= 3) return 8 * h + 250;
  }
  // 3.
  int v = 15 - Distance(rd, ka) + 4 * pr;
  // The masks are taken from the white table because the squares are already in the pawn side's
  // view.
  const SquareSet mask = board_tables.passed_pawn_mask[WHITE][p];
  // 4.
  if (!(mask & Bit(kd))) v += 32 * (h + pr) - 147;
  // delta is how many ranks the pawn stands above the defending king.
  const int delta = pr - (kd >> 3);
  // When the attacking king is inside the mask, delta 1..3 gives 220 (32 * 3 + 100 = 196 is raised
  // to 220), and delta 4 gives 228.
  if (mask & Bit(ka)) {
    // 5.
    if (h != 0)
      v += 220;
    else
      v += delta > 0 ? std::max(32 * delta + 100, 220) : 60;
  } else {
    // 6. The defending rook cuts the attacking king off.
    const int kaf = ka & 7;
    // This uses the same cut-off test as above with the colours exchanged, and it costs 16 plus 8
    // per file of separation.
    if (std::abs(kaf - pf) >= 2 && between_files(rd & 7, pf, kaf) &&
        !((men & ~Bit(rd)) & FileSet(rd & 7)))
      v -= 16 + 8 * std::abs(kaf - pf);
    else if (delta > 0)
      v += 8 * delta;
  }
  // 7.
  return std::max(v, 0);
}

// Own-king entries are added and enemy-king entries subtracted, so a distant enemy king raises the
// term. With the own king at distance 1 from both q and the pawn, and the enemy king at distances
// 5 and 4, the term is 6 + 4 + 12 - 0 = 22.
int PasserKingDistanceTerm(int pawn, int own_king, int enemy_king) {
  const int q = 56 + (pawn & 7);
  return OWN_KING_TO_QUEENING[Distance(own_king, q)] + OWN_KING_TO_PAWN[Distance(own_king, pawn)] -
         ENEMY_KING_TO_QUEENING[Distance(enemy_king, q)] -
         ENEMY_KING_TO_PAWN[Distance(enemy_king, pawn)];
}

// For black, every real square is XORed with 56 so the white-view table can be probed.
bool SinglePawnEndingWon(const BOARD& board, int colour, int pawn) {
  const int flip = colour == WHITE ? 0 : 56;
  return SinglePawnWins(board.side_to_move == colour ? 0 : 1, pawn ^ flip,
                        board.sides[colour].king_square ^ flip,
                        board.sides[colour ^ 1].king_square ^ flip);
}

int PawnRaceTermTripled(const EvaluationWorkArea& work, const BOARD& board) {
  return 3 * PawnRaceTerm(work, board);
}

int PassedPawnTermTripled(EvaluationWorkArea& work, const BOARD& board) {
  return 3 * EvaluatePassedPawnsEndgame(work, board);
}

int PawnEndingTermTripled(EvaluationWorkArea& work, const BOARD& board) {
  return 3 * EvaluatePawnEndgameTerm(work, board);
}

// Three times the difference in square counts of the two sets.
int KingAreaDifferenceTripled(SquareSet a, SquareSet b) {
  return 3 * (PopCount(a) - PopCount(b));
}

}  // namespace ZoraxEvaluation
