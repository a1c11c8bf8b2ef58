/*
 * Scores every endgame type except forced mates, keeping each term in white's view and flipping
 * the result for the side to move only at the end. EvaluateEndgame sums material, passed pawns,
 * imbalance, the passer race and bishop pairs into an estimate, and may return early through the
 * lazy-exit test. Otherwise it prepares the pawn maps and adds pawn structure, pieces, king
 * activity and passer-square control, then scales the score, caps it for a side that cannot win
 * and updates the lazy tracker. The rook and queen evaluators call it first and add their own
 * terms only when it did not answer lazily. The pawn and knight-against-pawns evaluators build
 * their own sums from the same helpers, which share data through the work area.
 */
#include "evaluation/endgame_evaluation.h"

#include <cstdlib>

#include "evaluation/endgame_pawn_structure.h"
#include "evaluation/endgame_scaling.h"
#include "evaluation/lazy_exit_test.h"
#include "evaluation/passed_pawn_races.h"
#include "evaluation/pawn_sets.h"
#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::MoreThanOne;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// clang-format off
// King activity: table A (the opponent has more than 8 units) and table B
// (otherwise, doubled). Both are symmetric top to bottom.
constexpr int KING_ACTIVITY_A[64] = {
   4,  6,  8,  8,  8,  8,  6,  4,
   6,  8, 10, 10, 10, 10,  8,  6,
   6,  2,  0,  0,  0,  0,  2,  6,
   6,  2,  0, -2, -2,  0,  2,  6,
   6,  2,  0, -2, -2,  0,  2,  6,
   6,  2,  0,  0,  0,  0,  2,  6,
   6,  8, 10, 10, 10, 10,  8,  6,
   4,  6,  8,  8,  8,  8,  6,  4};
constexpr int KING_ACTIVITY_B[64] = {
   4,  0,  8, 12, 12,  8,  0,  4,
   4,  8, 12, 16, 16, 12,  8,  4,
   8, 12, 16, 20, 20, 16, 12,  8,
  12, 16, 20, 24, 24, 20, 16, 12,
  12, 16, 20, 24, 24, 20, 16, 12,
   8, 12, 16, 20, 20, 16, 12,  8,
   4,  8, 12, 16, 16, 12,  8,  4,
   4,  0,  8, 12, 12,  8,  0,  4};
// Queen centralisation of queen endings, symmetric top to bottom.
constexpr int QUEEN_CENTRALISATION[64] = {
  -14, -9, -8, -8, -8, -8, -9, -14,
   -9, -6, -3, -1, -1, -3, -6,  -9,
   -8, -3,  6, 10, 10,  6, -3,  -8,
   -8, -1, 10, 14, 14, 10, -1,  -8,
   -8, -1, 10, 14, 14, 10, -1,  -8,
   -8, -3,  6, 10, 10,  6, -3,  -8,
   -9, -6, -3, -1, -1, -3, -6,  -9,
  -14, -9, -8, -8, -8, -8, -9, -14};
// clang-format on

// King shelter by the number of own men next to the king 0..8.
constexpr int KING_SHELTER[9] = {-10, 15, 30, 40, 45, 50, 55, 60, 65};

// Passed pawns by rank index 1..6: base value and blockade factor; file factor a..h.
constexpr int PASSER_BASE[7] = {0, 30, 35, 53, 85, 115, 200};
// The blockade penalty is BLOCKADE_WEIGHT of the blocker times this factor over 8. For example, a
// blocker of code magnitude 2 in front of a pawn on rank index 4 costs 8 * 27 / 8 = 27.
constexpr int PASSER_BLOCKADE_FACTOR[7] = {0, 4, 5, 12, 27, 40, 85};
// Divided by 8, so edge files score a little more than the base value. A rank-index-5 passer is
// worth 9 * 115 / 8 = 129 on the a-file and 7 * 115 / 8 = 100 on the d-file.
constexpr int PASSER_FILE_FACTOR[8] = {9, 9, 8, 7, 7, 8, 9, 9};
// Blockade weight by the blocking man's type (pawn .. king).
constexpr int BLOCKADE_WEIGHT[7] = {0, 0, 8, 7, 4, 4, 9};
// Queen-ending passer value by the rank index 1..6 of the most advanced passed pawn.
constexpr int QUEEN_ENDING_PASSER[7] = {-45, -50, -52, -30, 10, 75, 160};

// Enters only the lazy estimate, once for each side holding the pair; the full evaluation adds its
// own bishop terms on top.
constexpr int BISHOP_PAIR_ESTIMATE = 55;

// Current().material is taken as the side to move's view, so it is negated when black is to move
// to give white's view.
inline int WhiteMaterial(const BOARD& board) {
  const int material = board.Current().material;
  return board.side_to_move == WHITE ? material : -material;
}

// Turns a white-view score into the side to move's view; negating is its own inverse, so the same
// call also converts back.
inline int ForSideToMove(const BOARD& board, int white_view) {
  return board.side_to_move == WHITE ? white_view : -white_view;
}

// True when the king is the side's only man.
inline bool IsBareKing(const SideSet& side) {
  return side.all == Bit(side.king_square);
}

// The weight compared against 8 in KingActivityFor to choose the king table.
inline int Units(const SideSet& side) {
  return 5 * side.major_units + side.minor_units;
}

// No pawn, no major piece, and two minor pieces at most that are neither
// bishop and knight nor two bishops.
inline bool CannotWin(const SideSet& side) {
  if (side.pawns || side.major_units) return false;
  // With no bishops, exactly 6 minor units still cannot win; with a bishop among them it can.
  return side.minor_units < 6 || (side.minor_units == 6 && !side.bishops);
}

// The lazy-exit test of an estimate (white's view): true, with lazy set and
// the answer (bound or bound - 1), when it decides; false otherwise.
inline bool LazyAnswer(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
                       int estimate, bool& lazy, int& answer) {
  const int verdict = LazyExitTest(state, board, type, bound, estimate);
  // An undecided test leaves lazy and answer untouched, so the caller goes on to the full
  // evaluation.
  if (verdict == LAZY_UNDECIDED) return false;
  lazy = true;
  answer = verdict == LAZY_REACHES ? bound : bound - 1;
  return true;
}

// The map steps of the endgame evaluators.
inline void PrepareMaps(EvaluationWorkArea& work, const BOARD& board) {
  ListPawnSquares(board, work);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  ComputePawnMaps(work, board);
}

template <int C>
int PassedPawnsFor(EvaluationWorkArea& work, const BOARD& board) {
  // Works on relative squares, so rank index 1 is the pawn's starting rank for either colour;
  // passer_squares is written back as real squares.
  PawnFields& pf = work.pawns[C];
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const int own_king = RelSquare<C>(own.king_square);
  const int enemy_king = RelSquare<C>(enemy.king_square);
  const SquareSet own_rooks = RelSet<C>(own.rooks), enemy_rooks = RelSet<C>(enemy.rooks);
  int score = 0;
  pf.passer_squares = 0;
  // HighestSquare of the relative set is the most advanced passer. Clearing its whole file skips
  // any passer behind it on that file, so only front passers score and enter passer_squares and
  // passer_ranks.
  for (SquareSet passed = RelSet<C>(pf.passed_pawns); passed;) {
    const int p = HighestSquare(passed);
    const int file = p & 7, r = p >> 3;
    passed &= ~FileSet(file);
    pf.passer_squares |= Bit(RelSquare<C>(p));
    pf.passer_ranks[file] = static_cast<std::uint8_t>(r);
    // 1.
    score += PASSER_FILE_FACTOR[file] * PASSER_BASE[r] / 8;
    // 2. Rooks on its file.
    for (SquareSet rooks = own_rooks & FileSet(file); rooks;)
      score += PopLowestSquare(rooks) < p ? 12 : -8;
    // A lower relative square means behind the pawn. An own rook behind it earns 12 and one ahead
    // costs 8; an enemy rook behind costs 10 and one ahead costs 4.
    for (SquareSet rooks = enemy_rooks & FileSet(file); rooks;)
      score += PopLowestSquare(rooks) < p ? -10 : -4;
    // 3. The square ahead.
    if (r < 7) {
      const int code = board.squares[RelSquare<C>(p + 8)];
      // board.squares holds signed codes with black men negative, so for white an enemy is below
      // zero and for black above.
      const bool enemy_man = C == WHITE ? code < 0 : code > 0;
      // An enemy blocker is weighted by its type. An empty square ahead adds 6, but only from rank
      // index 4; an own man ahead adds nothing.
      if (enemy_man)
        score -= BLOCKADE_WEIGHT[std::abs(code)] * PASSER_BLOCKADE_FACTOR[r] / 8;
      else if (code == 0 && r >= 4)
        score += 6;
    }
    // 4.
    score += PasserKingDistanceTerm(p, own_king, enemy_king);
  }
  return score;
}

template <int C>
int KingActivityFor(const BOARD& board) {
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const int k = own.king_square;
  // The tables are read by the real square, which needs no flip for black because both are
  // symmetric top to bottom. A king on d4 scores -2 from table A and 2 * 24 = 48 from table B.
  int score = Units(enemy) > 8 ? KING_ACTIVITY_A[k] : 2 * KING_ACTIVITY_B[k];
  if (own.major_units >= 2) {
    // Only with two or more major units does the enemy king's shelter count: the fewer enemy men
    // around it, the more this side gains.
    const int near = PopCount(board_tables.king_attacks[enemy.king_square] & enemy.all);
    // With a queen and no enemy men next to the king this is 100 + 10 = 110, and with three men
    // 100 - 40 = 60. Without queens and two men it is 100 - 80 - 30 = -10.
    score += 100 - (own.queens ? 0 : 80) - KING_SHELTER[near];
  }
  return score;
}

// The front squares of a colour's passers (relative ranks 4..7) and the
// squares two in front of them, as real squares.
template <int C>
void FrontSquares(const EvaluationWorkArea& work, SquareSet& first, SquareSet& second) {
  // Only passers on rank indices 3..6 count. Shifting one or two ranks up in the relative view
  // finds the squares ahead; for a passer on rank index 6 the second square shifts off the 64-bit
  // set and drops out.
  const SquareSet passers = RelSet<C>(work.pawns[C].passer_squares) & RanksSet(3, 6);
  first = RelSet<C>(passers << 8);
  second = RelSet<C>(passers << 16);
}

// The queen-ending passer value of a colour.
template <int C>
int QueenEndingPasser(const EvaluationWorkArea& work) {
  const SquareSet passers = RelSet<C>(work.pawns[C].passer_squares);
  // Indexed by the rank index of the most advanced passer; with no passer, index 0 gives -45. A
  // passer on rank index 5 gives 75.
  return QUEEN_ENDING_PASSER[passers ? HighestSquare(passers) >> 3 : 0];
}

// Tied rooks: own pawns, not next to the own king nor defended by a pawn,
// that an own rook guards and an enemy rook attacks along a line.
template <int C>
int TiedRooks(const EvaluationWorkArea& work, const BOARD& board) {
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  SquareSet guarded = 0, attacked = 0;
  for (SquareSet r = own.rooks; r;) guarded |= board.RookAttacks(PopLowestSquare(r));
  for (SquareSet r = enemy.rooks; r;) attacked |= board.RookAttacks(PopLowestSquare(r));
  // A pawn counts when it is neither next to its own king nor in defended_pawns, some own rook's
  // lines reach it and some enemy rook's lines reach it. Each such pawn costs 30.
  const SquareSet loose =
      own.pawns & ~board_tables.king_attacks[own.king_square] & ~work.pawns[C].defended_pawns;
  return -30 * PopCount(loose & guarded & attacked);
}

}  // namespace

bool AnsweredWithoutPawnAnalysis(const BOARD& board, PositionType type) {
  if (type == ptOppositeBishops) return WrongRookPawnBishopTest(board);
  // Signature 10 together with exactly one pawn on the board selects the case EvaluateRookEndgame
  // answers with PasserSupportTerm alone.
  if (type == ptRookEndgame)
    return board.material_signature == 10 &&
           PopCount(board.sides[WHITE].pawns | board.sides[BLACK].pawns) == 1;
  return false;
}

int EvaluateEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                    PositionType type, int bound, bool& lazy) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // 1. The wrong rook pawn with opposite-coloured bishops.
  if (type == ptOppositeBishops && WrongRookPawnBishopTest(board)) return 0;
  // 2.
  ComputeBishopPairs(work, board);
  // Runs before the lazy test so its score enters the estimate. It also fills passer_squares,
  // which PasserSquareControl and QueenEndingPasser read later.
  const int passers = EvaluatePassedPawnsEndgame(work, board);
  const int material = WhiteMaterial(board);
  const int imbalance = MaterialImbalanceTerm(board);
  // 3.
  const std::pair<int, int> race = PasserRaceEndgameTerm(work, board);
  // 4. The lazy estimate.
  int estimate = race.first + material + passers + imbalance;
  if (work.pieces[WHITE].bishop_pair) estimate += BISHOP_PAIR_ESTIMATE;
  if (work.pieces[BLACK].bishop_pair) estimate -= BISHOP_PAIR_ESTIMATE;
  // 5. Win-ability.
  const bool white_cannot_win = CannotWin(white);
  // At most one side is marked. When white cannot win, black is not tested, so only scores above
  // the draw are capped.
  const bool black_cannot_win = !white_cannot_win && CannotWin(black);
  // 6.
  int answer;
  // Positions with a bare king never exit lazily and always get the full evaluation.
  if (!IsBareKing(white) && !IsBareKing(black) &&
      LazyAnswer(state, board, type, bound, estimate, lazy, answer))
    return answer;
  // 7.
  PrepareMaps(work, board);
  // Cleared here, then passed to the knight and queen terms.
  PieceList list;
  list.Clear();
  // 8.
  int score = estimate + EvaluatePawnEndgameTerm(work, board);
  score += EvaluateKnightsEndgame(work, board, list);
  PieceAttackTable bishop_attacks;
  const std::pair<int, bool> bishops = BishopTermsBothSides(work, board, bishop_attacks);
  score += bishops.first;
  if (white.rooks) score += WhiteRookTerm(work, board);
  if (black.rooks) score -= BlackRookTerm(work, board);
  // Records the attack sets as they stand before the queen terms run.
  work.pieces[WHITE].attacks_before_queens = work.pieces[WHITE].attacked_squares;
  work.pieces[BLACK].attacks_before_queens = work.pieces[BLACK].attacked_squares;
  if (white.queens) score += WhiteQueenTerm(work, board, list);
  if (black.queens) score -= BlackQueenTerm(work, board, list);
  // Placed after every piece term, because it reads the attacked_squares they leave behind.
  score += PasserSquareControl(work, board);
  score += EvaluateKingActivity(work, board);
  // race.second names which colour's passers race, and only that colour's unstoppable-passer term
  // is added.
  if (race.second == WHITE_PASSERS_RACE) score += WhiteUnstoppableIfSafe(work, board);
  if (race.second == BLACK_PASSERS_RACE) score += BlackUnstoppableIfSafe(work, board);
  // 9. A rook against a minor piece.
  const std::pair<int, bool> rook_vs_minor = RookVsMinorDispatch(work, board, bishop_attacks);
  score += rook_vs_minor.first;
  // 10.
  int final_score =
      EndgameScaling(score, board, work, bishops.second, rook_vs_minor.second, race.first);
  // 11. A side that cannot win gets no more than the draw score.
  const int draw = state.draw_score;
  // With a draw score of 0 and white unable to win, a final 120 becomes 0 while -50 stays. The
  // black case mirrors this from below.
  if (white_cannot_win && final_score > draw) final_score = draw;
  if (black_cannot_win && final_score < draw) final_score = draw;
  // 12.
  UpdateLazyTracker(state, board, type, estimate, final_score);
  // Every path that does not return early converts to the side to move's view here.
  return ForSideToMove(board, final_score);
}

int EvaluateRookEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                        int bound, bool& lazy) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // 1. One rook each and a single pawn.
  if (AnsweredWithoutPawnAnalysis(board, ptRookEndgame)) {
    // One rook each is assumed, so the lowest square is the rook.
    const int wr = LowestSquare(white.rooks), br = LowestSquare(black.rooks);
    int value;
    // PasserSupportTerm always sees the pawn's side as white. For a black pawn, every square is
    // mirrored with ^56 (e5, 36, becomes e4, 28) and the roles are swapped, then the result is
    // negated back to white's view.
    if (white.pawns)
      value = PasserSupportTerm(wr, br, white.king_square, black.king_square,
                                LowestSquare(white.pawns));
    else
      value = -PasserSupportTerm(br ^ 56, wr ^ 56, black.king_square ^ 56, white.king_square ^ 56,
                                 LowestSquare(black.pawns) ^ 56);
    return ForSideToMove(board, value);
  }
  // 2.
  const int f = EvaluateEndgame(state, work, board, ptRookEndgame, bound, lazy);
  // A lazy answer is returned without the tied-rook term.
  if (lazy) return f;
  // 3. Tied rooks.
  const int tied = TiedRooks<WHITE>(work, board) - TiedRooks<BLACK>(work, board);
  // 4.
  return f + ForSideToMove(board, tied);
}

int EvaluateQueenEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                         int bound, bool& lazy) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // 1.
  const int f = EvaluateEndgame(state, work, board, ptQueenEndgame, bound, lazy);
  if (lazy) return f;
  // 2. Centralisation and passers (white's view).
  int p = 0;
  // Centralisation counts half. The black queen's square is mirrored, matching the relative view
  // used elsewhere.
  if (white.queens) p += QUEEN_CENTRALISATION[LowestSquare(white.queens)] / 2;
  if (black.queens) p -= QUEEN_CENTRALISATION[LowestSquare(black.queens) ^ 56] / 2;
  p += QueenEndingPasser<WHITE>(work) - QueenEndingPasser<BLACK>(work);
  // 3.
  const int r = f - board.Current().material / 2 + 24;
  // 4.
  const int score = board.side_to_move == WHITE ? r + p : r - p;
  // Only a negative score for the side to move goes on to the perpetual-check test. Zero or better
  // is returned as it is; for example, f = 200 with material 100 and p = 0 gives 200 - 50 + 24 =
  // 174.
  if (score >= 0) return score;
  // Perpetual-check chances of the side to move.
  const SideSet& own = board.Own();
  const SideSet& other = board.Enemy();
  // Without a queen of its own the side to move has no perpetual chance.
  if (!own.queens) return score;
  const int other_king = other.king_square;
  const SquareSet neighbourhood = board_tables.king_attacks[other_king];
  SquareSet other_queen_attacks = 0;
  for (SquareSet q = other.queens; q;)
    other_queen_attacks |= board.QueenAttacks(PopLowestSquare(q));
  const SquareSet other_pawn_attacks = work.pawns[board.side_to_move ^ 1].pawn_attacks;
  const SquareSet checks = board.QueenAttacks(LowestSquare(own.queens)) & ~other_queen_attacks &
                           ~neighbourhood & ~other_pawn_attacks & board.QueenAttacks(other_king);
  // A check square is one the own queen reaches and a queen there would attack the other king
  // along a line. It must not be covered by the other side's queens or pawns and must not be next
  // to that king. With none, the score stands.
  if (!checks) return score;
  const SquareSet inner = FilesSet(1, 6) & RanksSet(1, 6);
  const int k = PopCount(other.pawns & neighbourhood & inner);
  // k counts the other side's pawns around its king inside the inner squares. g is 5 when its
  // queen covers its own king's zone, else 3.
  const int g = (other_queen_attacks & (neighbourhood | Bit(other_king))) ? 5 : 3;
  // The losing score shrinks toward zero. With -200, k = 0 and g = 3 it becomes 4 * (-75) / 8 =
  // -37; with k = 2 and g = 5 it stays -125.
  return (k > 0 ? k + 6 : 4) * (g * score / 8) / 8;
}

int EvaluatePawnEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                        int bound, bool& lazy) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // 1.
  const int passers = PassedPawnTermTripled(work, board);
  const int race = PawnRaceTermTripled(work, board);
  const int estimate = passers + race + 3 * WhiteMaterial(board);
  // 2.
  int answer;
  // The lazy test is tried only while both sides still have pawns.
  if (white.pawns && black.pawns &&
      LazyAnswer(state, board, ptPawnEndgame, bound, estimate, lazy, answer))
    return answer;
  // 3.
  PrepareMaps(work, board);
  // 4.
  const SquareSet white_spans = work.pawns[WHITE].advance_spans;
  const SquareSet black_spans = work.pawns[BLACK].advance_spans;
  int g = estimate + PawnEndingTermTripled(work, board);
  // A white pawn still on rank index 1 earns 4 when the squares one and two ahead are both in its
  // advance span. Black mirrors this on rank index 6.
  g += 4 * PopCount(white.pawns & RankSet(1) & (white_spans >> 8) & (white_spans >> 16));
  g -= 4 * PopCount(black.pawns & RankSet(6) & (black_spans << 8) & (black_spans << 16));
  // 5. Passers on both wings.
  const SquareSet queen_wing = FilesSet(0, 1), king_wing = FilesSet(6, 7);
  const SquareSet white_passed = work.pawns[WHITE].passed_pawns;
  const SquareSet black_passed = work.pawns[BLACK].passed_pawns;
  // Passers on both the a-b and the g-h files are worth 60.
  if ((white_passed & queen_wing) && (white_passed & king_wing)) g += 60;
  if ((black_passed & queen_wing) && (black_passed & king_wing)) g -= 60;
  // 6. The kings' areas.
  SquareSet white_area, black_area;
  board.PawnEndingKingAreas(work.pawns[WHITE].passer_squares, work.pawns[BLACK].passer_squares,
                            white_area, black_area);
  g += KingAreaDifferenceTripled(white_area, black_area);
  // 7.
  UpdateLazyTracker(state, board, ptPawnEndgame, estimate, g);
  return ForSideToMove(board, g);
}

int EvaluateKnightVsPawns(EvaluatorState&, EvaluationWorkArea& work, const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // 1.
  ComputeBishopPairs(work, board);
  const int passers = EvaluatePassedPawnsEndgame(work, board);
  PrepareMaps(work, board);
  PieceList list;
  list.Clear();
  // 2.
  int k = passers + WhiteMaterial(board) + EvaluatePawnEndgameTerm(work, board);
  k += EvaluateKnightsEndgame(work, board, list);
  k += EvaluateKingActivity(work, board);
  k += PasserSquareControl(work, board);
  // The side with the knight pays 120, so the pawns' side starts ahead before the clamp below.
  k += white.knights ? -120 : 120;
  // 3. The pawns' side never stands worse than a draw; without a passer the
  // lone king cannot stop, its chances shrink.
  if (white.pawns) {
    // The pawns' side is floored at zero, then scaled by its passers on rank indices 4..6 that
    // SinglePawnEndingWon accepts. Those on rank index 5 or 6 count twice. For example, k = 80
    // becomes 40 with a count of 1, 10 with none, and stays 80 from 2 upward.
    if (k < 0) k = 0;
    int count = 0;
    for (SquareSet p = work.pawns[WHITE].passed_pawns & RanksSet(4, 6); p;) {
      const int s = PopLowestSquare(p);
      if (SinglePawnEndingWon(board, WHITE, s)) count += (s >> 3) >= 5 ? 2 : 1;
    }
    if (count == 1) k /= 2;
    if (count == 0) k /= 8;
  } else if (black.pawns) {
    if (k > 0) k = 0;
    int count = 0;
    // Black's advanced ranks are rank indices 1..3, and rank index 2 or lower counts twice.
    for (SquareSet p = work.pawns[BLACK].passed_pawns & RanksSet(1, 3); p;) {
      const int s = PopLowestSquare(p);
      if (SinglePawnEndingWon(board, BLACK, s)) count += (s >> 3) <= 2 ? 2 : 1;
    }
    if (count == 1) k /= 2;
    if (count == 0) k /= 8;
  }
  // 4.
  return ForSideToMove(board, k);
}

int EvaluatePassedPawnsEndgame(EvaluationWorkArea& work, const BOARD& board) {
  return PassedPawnsFor<WHITE>(work, board) - PassedPawnsFor<BLACK>(work, board);
}

int EvaluatePawnEndgameTerm(EvaluationWorkArea& work, const BOARD& board) {
  // On a pawn-cache hit the structure analysis is skipped, and endgame_pawn_score is used as it
  // stands.
  if (!work.pawn_entry_hit) AnalyseEndgamePawns(work, board);
  return work.endgame_pawn_score + MajorityBonus(work, board);
}

int EvaluateKnightsEndgame(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  const SquareSet white_knights = board.sides[WHITE].knights;
  const SquareSet black_knights = board.sides[BLACK].knights;
  int score = 0;
  if (white_knights) score += WhiteKnightTerm(work, board, list);
  if (black_knights) score -= BlackKnightTerm(work, board, list);
  // Knights against pawns spread over the board.
  const SquareSet pawns = board.sides[WHITE].pawns | board.sides[BLACK].pawns;
  const SquareSet outer_files = FilesSet(0, 1) | FilesSet(6, 7);
  const SquareSet queen_files = FilesSet(0, 2), king_files = FilesSet(5, 7);
  // Pawns on an outer file and on both the a-c and f-h groups cost 12 for each knight.
  if ((pawns & outer_files) && (pawns & king_files) && (pawns & queen_files)) {
    score += 12 * (PopCount(black_knights) - PopCount(white_knights));
  } else if (pawns & FilesSet(6, 7)) {
    score += 8 * (PopCount(black_knights & queen_files) - PopCount(white_knights & queen_files));
  } else if (pawns & FilesSet(0, 1)) {
    score += 8 * (PopCount(black_knights & king_files) - PopCount(white_knights & king_files));
  }
  return score;
}

int EvaluateKingActivity(EvaluationWorkArea&, const BOARD& board) {
  return KingActivityFor<WHITE>(board) - KingActivityFor<BLACK>(board);
}

int PasserSquareControl(const EvaluationWorkArea& work, const BOARD& /*board*/) {
  const SquareSet white_attacks = work.pieces[WHITE].attacked_squares;
  const SquareSet black_attacks = work.pieces[BLACK].attacked_squares;
  SquareSet white_first, white_second, black_first, black_second;
  FrontSquares<WHITE>(work, white_first, white_second);
  FrontSquares<BLACK>(work, black_first, black_second);
  // Each attacked square directly in front of an enemy passer is worth 8.
  int score = 8 * PopCount(black_first & white_attacks) - 8 * PopCount(white_first & black_attacks);
  // Two in front, the first square not attacked by the same side.
  score += 4 * PopCount(black_second & white_attacks & ~(white_attacks >> 8));
  score -= 4 * PopCount(white_second & black_attacks & ~(black_attacks << 8));
  return score;
}

}  // namespace ZoraxEvaluation
