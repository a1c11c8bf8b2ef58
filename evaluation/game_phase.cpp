/*
 * Measures how far the game has moved towards the endgame and mixes the middle-game and end-game
 * halves of a packed score. A clamped cubic, tabled before main, maps a material measure to the
 * phase value; BlendPhases builds an integer weight from material, queens, king placement, king
 * danger and closedness and interpolates the halves in sixteenths.
 */
#include "evaluation/game_phase.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"

namespace ZoraxEvaluation {

namespace {

using ZoraxBasic::PopCount;
using ZoraxBasic::SquareBit;

std::array<double, GAME_PHASE_ENTRIES> BuildGamePhaseTable() {
  const double c0 = -0.07369495345398903;
  const double c1 = 0.7854795236172942;
  const double c2 = 0.11095692200031873;
  const double c3 = 0.24875006018;
  std::array<double, GAME_PHASE_ENTRIES> table{};
  for (int k = 0; k < GAME_PHASE_ENTRIES; ++k) {
    // Entry 13 gives x = 0, leaving only the negative constant, clamped to 0; entry 0 gives x = 1,
    // where the terms sum above 1 and clamp to 1.
    const double x = (13 - k) / 13.0;
    const double value = c1 * x + c2 * x * x + c3 * x * x * x + c0;
    table[k] = std::clamp(value, 0.0, 1.0);
  }
  return table;
}

// Built on first use, which InitGamePhaseTable forces at start-up.
const std::array<double, GAME_PHASE_ENTRIES>& GamePhaseTable() {
  static const std::array<double, GAME_PHASE_ENTRIES> table = BuildGamePhaseTable();
  return table;
}

// The table is complete before main.
const bool game_phase_table_ready = (InitGamePhaseTable(), true);

// Corner squares of the white king that lower the king factor, and black's.
constexpr SquareSet WHITE_KING_CORNERS = SquareBit(A1) | SquareBit(B1) | SquareBit(C1) |
                                         SquareBit(G1) | SquareBit(H1) | SquareBit(A2) |
                                         SquareBit(B2) | SquareBit(G2) | SquareBit(H2);
constexpr SquareSet BLACK_KING_CORNERS = SquareBit(A7) | SquareBit(B7) | SquareBit(G7) |
                                         SquareBit(H7) | SquareBit(A8) | SquareBit(B8) |
                                         SquareBit(C8) | SquareBit(G8) | SquareBit(H8);

enum class KingPlace { kCentre, kKingSide, kQueenSide };

KingPlace PlaceOfKing(int file) {
  // Files d to f count as centre here, unlike KING_WING_OF_FILE, which also includes file c.
  if (file >= 3 && file <= 5) return KingPlace::kCentre;
  return file >= 6 ? KingPlace::kKingSide : KingPlace::kQueenSide;
}

// The growth of the king factor by the attackers E of a king with D
// defenders near it.
int AttackerGrowth(int defenders, int attackers) {
  // With 4 defenders: 5 attackers add 5, 2 attackers add 1, 1 attacker adds nothing.
  if (attackers >= defenders) return attackers;
  if (2 * attackers >= defenders) return attackers / 2;
  return 0;
}

}  // namespace

void InitGamePhaseTable() {
  GamePhaseTable();
}

double GamePhaseEntry(int k) {
  return GamePhaseTable()[k];
}

int MaterialMeasure(const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const int white_units = 5 * white.major_units + white.minor_units;
  const int black_units = 5 * black.major_units + black.minor_units;
  int measure = std::max(white_units, black_units);
  // Example: 2 major and 4 minor units give 14; with a queen anywhere on the board, 17.
  if (white.queens | black.queens) measure += 3;
  return measure;
}

float GamePhaseValue(const BOARD& board) {
  const int measure = MaterialMeasure(board);
  if (measure > 35) return 0.0f;
  // A measure of 30 reads entry 8 (x = 5/13), and every measure up to 22 reads entry 0.
  return static_cast<float>(GamePhaseTable()[std::max(measure - 22, 0)]);
}

int BlendPhases(const EvaluatorState& state, const EvaluationWorkArea& work, PackedScore score,
                const BOARD& board) {
  // 1. The halves, and the override that selects one of them.
  const int mg = MiddlegameHalf(score);
  const int eg = EndgameHalf(score);
  const int b = state.phase_override;
  if (b >= 1000) return mg;
  if (b <= -1000) return eg;

  // 2. Material part.
  const int material = std::abs(static_cast<int>(board.Current().material));
  // An imbalance of 255 or more gives 5, under 50 gives 0, else 2; queens then shift it by -1 when
  // absent, +3 when only one side has them.
  const int m = material >= 255 ? 5 : (material < 50 ? 0 : 2);
  const bool white_queens = board.sides[WHITE].queens != 0;
  const bool black_queens = board.sides[BLACK].queens != 0;
  int o;
  if (!white_queens && !black_queens)
    o = m - 1;
  else if (white_queens != black_queens)
    o = m + 3;
  else
    o = m;

  // 3. King factor.
  const double x = work.phase;
  double l = 4.0;
  const int white_king = board.sides[WHITE].king_square;
  const int black_king = board.sides[BLACK].king_square;
  const KingPlace white_place = PlaceOfKing(ZoraxBasic::File(white_king));
  const KingPlace black_place = PlaceOfKing(ZoraxBasic::File(black_king));
  if (white_place == KingPlace::kCentre) l += (1 - x) * 0.8;
  // Ranks count from 0, so this fires once the king is beyond its second rank, weighing less as
  // the phase nears 1.
  if (ZoraxBasic::Rank(white_king) > 1) l += (1 - x) * 3;
  if (black_place == KingPlace::kCentre) l += (1 - x) * 0.8;
  if (ZoraxBasic::Rank(black_king) < 6) l += (1 - x) * 3;
  if ((white_place == KingPlace::kQueenSide && black_place == KingPlace::kKingSide) ||
      (white_place == KingPlace::kKingSide && black_place == KingPlace::kQueenSide))
    l += 1.8;

  // 4. Danger part.
  const KingSafetyFields& white_safety = work.king_safety[WHITE];
  const KingSafetyFields& black_safety = work.king_safety[BLACK];
  const int d = PopCount(white_safety.near_defenders);
  const int e = PopCount(white_safety.king_attackers);
  l += AttackerGrowth(d, e);
  // Integer division: 4 defenders and 1 attacker on a corner square take (4 - 1 + 3) / 4 = 1 from
  // l.
  if (WHITE_KING_CORNERS & SquareBit(white_king)) l -= (d - e + 3) / 4;
  const int h = PopCount(black_safety.near_defenders);
  const int i = PopCount(black_safety.king_attackers);
  l += AttackerGrowth(h, i);
  // The white corner reduction is already in l and carries into l_prime; the black one goes only
  // into l_prime.
  double l_prime = l;
  if (BLACK_KING_CORNERS & SquareBit(black_king)) l_prime = l - (h - i + 3) / 4;
  const double j = static_cast<double>(black_safety.cover_factor) * black_safety.attack_factor;
  const double k = static_cast<double>(white_safety.cover_factor) * white_safety.attack_factor;
  // With both products 0, t = 0.25 * l_prime, so an l_prime of 2 or more already reaches the 0.5
  // threshold.
  const double t = std::max({j * k + 0.25, j, k}) * ((j + j * k + k) * 8 + l_prime);

  // 5. Closedness and danger.
  o += work.closedness / 4;
  if (t >= 0.5) o += std::min(static_cast<int>(t + 0.5), 20);

  // 6. The blend.
  const int weight = b + o;
  if (weight <= 0) return eg;
  if (weight >= 16) return mg;
  // Weight 4 gives (12 * eg + 4 * mg) / 16, truncated toward zero.
  return (eg * (16 - weight) + mg * weight) / 16;
}

}  // namespace ZoraxEvaluation
