#include "evaluation/pawn_sets.h"

#include <algorithm>

namespace ZoraxEvaluation {

namespace {

using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

constexpr SquareSet FILE_A = 0x0101010101010101ull;
constexpr SquareSet FILE_H = 0x8080808080808080ull;
constexpr SquareSet RANK_1 = 0xffull;
constexpr SquareSet RANK_2 = RANK_1 << 8;
constexpr SquareSet RANK_3 = RANK_1 << 16;
constexpr SquareSet RANK_6 = RANK_1 << 40;
constexpr SquareSet RANK_7 = RANK_1 << 48;
constexpr SquareSet FILES_C_TO_F = (FILE_A << 2) | (FILE_A << 3) | (FILE_A << 4) | (FILE_A << 5);

constexpr SquareSet FileMask(int file) {
  return FILE_A << file;
}

// Squares attacked by white pawns standing on the squares of s.
constexpr SquareSet WhitePawnAttacks(SquareSet s) {
  return ((s << 7) & ~FILE_H) | ((s << 9) & ~FILE_A);
}
constexpr SquareSet BlackPawnAttacks(SquareSet s) {
  return ((s >> 9) & ~FILE_H) | ((s >> 7) & ~FILE_A);
}

// The squares a pawn of the colour walks to from `from` before it meets a
// pawn or a square that the enemy's pawns control.
SquareSet WalkAhead(int colour, int from, SquareSet pawns, SquareSet enemy_controlled) {
  const SquareSet stops = pawns | enemy_controlled;
  SquareSet span = 0;
  if (colour == WHITE) {
    for (int sq = from + 8; sq < 64 && !(stops & SquareBit(sq)); sq += 8) span |= SquareBit(sq);
  } else {
    for (int sq = from - 8; sq >= 0 && !(stops & SquareBit(sq)); sq -= 8) span |= SquareBit(sq);
  }
  return span;
}

// Pawn and file counts of one wing scan, indexed by the scan's file order
// (the a-file first for the queen side, the h-file first for the king side).
struct WingScan {
  int white_pawns_upto[8];  // pawns on the first n + 1 files of the scan
  int black_pawns_upto[8];
  int white_files_upto[8];  // files with pawns among the first n + 1
  int black_files_upto[8];
};

WingScan ScanWing(const EvaluationWorkArea& work, bool king_side) {
  WingScan scan{};
  int wp = 0, bp = 0, wf = 0, bf = 0;
  for (int n = 0; n < 8; ++n) {
    const int file = king_side ? 7 - n : n;
    const int w = work.pawns[WHITE].file_pawn_counts[file];
    const int b = work.pawns[BLACK].file_pawn_counts[file];
    wp += w;
    bp += b;
    wf += w > 0;
    bf += b > 0;
    scan.white_pawns_upto[n] = wp;
    scan.black_pawns_upto[n] = bp;
    scan.white_files_upto[n] = wf;
    scan.black_files_upto[n] = bf;
  }
  return scan;
}

// The zone of the first n + 1 files of the scan as a file mask.
std::uint8_t ZoneOf(int n, bool king_side) {
  const unsigned files = (2u << n) - 1;  // bits 0..n
  return static_cast<std::uint8_t>(king_side ? (files << (7 - n)) & 0xff : files);
}

std::uint8_t SmallCount(int n) {
  return static_cast<std::uint8_t>(std::min(n, 255));
}

// The majority record of one wing by the rules of the scan.
WingMajority FindMajority(const EvaluationWorkArea& work, bool king_side) {
  const WingScan s = ScanWing(work, king_side);
  WingMajority none{};
  auto white_majority = [&](int zone_last) {
    return WingMajority{1, SmallCount(s.white_files_upto[zone_last]),
                        SmallCount(s.black_pawns_upto[zone_last + 1]),
                        ZoneOf(zone_last, king_side)};
  };
  auto black_majority = [&](int zone_last) {
    return WingMajority{2, SmallCount(s.black_files_upto[zone_last]),
                        SmallCount(s.white_pawns_upto[zone_last + 1]),
                        ZoneOf(zone_last, king_side)};
  };
  // Rules 1-4: zones of two and three files.
  for (int zone_last = 1; zone_last <= 2; ++zone_last) {
    if (s.black_pawns_upto[zone_last + 1] < s.white_files_upto[zone_last])
      return white_majority(zone_last);
    if (s.white_pawns_upto[zone_last + 1] < s.black_files_upto[zone_last])
      return black_majority(zone_last);
  }
  // Rule 5.
  if (s.white_pawns_upto[3] <= 1 && s.black_pawns_upto[3] < 2) return none;
  // Rules 6-7: four files.
  if (s.black_pawns_upto[4] < s.white_files_upto[3]) return white_majority(3);
  if (s.white_pawns_upto[4] < s.black_files_upto[3]) return black_majority(3);
  // Rule 8.
  if (s.white_pawns_upto[4] <= 3 && s.black_pawns_upto[4] < 4) return none;
  // Rules 9-10: five files.
  if (s.black_pawns_upto[5] < s.white_files_upto[4]) return white_majority(4);
  if (s.white_pawns_upto[5] < s.black_files_upto[4]) return black_majority(4);
  // Rule 11.
  return none;
}

}  // namespace

void ListPawnSquares(const BOARD& board, EvaluationWorkArea& work) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    PawnFields& fields = work.pawns[colour];
    SquareSet pawns = board.sides[colour].pawns;
    if (pawns == 0 || fields.pawn_count != 0) continue;
    // Valid positions hold at most MAX_LISTED_PAWNS pawns of a colour; the
    // bound keeps any other position from writing past the list.
    int count = 0;
    while (pawns && count < MAX_LISTED_PAWNS)
      fields.pawn_squares[count++] = static_cast<std::uint8_t>(PopLowestSquare(pawns));
    fields.pawn_count = static_cast<std::uint8_t>(count);
  }
}

void BuildPassedPawns(const BOARD& board, EvaluationWorkArea& work) {
  ListPawnSquares(board, work);
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    PawnFields& fields = work.pawns[colour];
    const SquareSet enemy_pawns = board.sides[colour ^ 1].pawns;
    for (int i = 0; i < fields.pawn_count; ++i) {
      const int sq = fields.pawn_squares[i];
      if (board_tables.passed_pawn_mask[colour][sq] & enemy_pawns) continue;
      fields.passed_pawns |= SquareBit(sq);
      ++fields.passed_count;
    }
  }
}

void CountPawnFiles(const BOARD& board, EvaluationWorkArea& work) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    PawnFields& fields = work.pawns[colour];
    const SquareSet pawns = board.sides[colour].pawns;
    for (int file = 0; file < 8; ++file) {
      const SquareSet on_file = pawns & FileMask(file);
      const int count = PopCount(on_file);
      fields.file_pawn_counts[file] = static_cast<std::uint8_t>(count);
      if (count >= 2) fields.doubled_pawns |= on_file;
    }
  }
}

void BuildAdvanceSpans(const BOARD& board, EvaluationWorkArea& work) {
  const SquareSet all_pawns = board.sides[WHITE].pawns | board.sides[BLACK].pawns;
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    const SquareSet enemy_controlled = work.pawns[colour ^ 1].pawn_controlled;
    SquareSet pawns = board.sides[colour].pawns;
    SquareSet spans = 0;
    while (pawns) spans |= WalkAhead(colour, PopLowestSquare(pawns), all_pawns, enemy_controlled);
    work.pawns[colour].advance_spans = spans;
  }
}

void BuildSpanAttacks(const BOARD& board, EvaluationWorkArea& work) {
  work.pawns[WHITE].span_attacks =
      WhitePawnAttacks(board.sides[WHITE].pawns | work.pawns[WHITE].advance_spans);
  work.pawns[BLACK].span_attacks =
      BlackPawnAttacks(board.sides[BLACK].pawns | work.pawns[BLACK].advance_spans);
}

void BuildIsolatedPawns(const BOARD& board, EvaluationWorkArea& work) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    const SquareSet pawns = board.sides[colour].pawns;
    SquareSet isolated = 0;
    for (int file = 0; file < 8; ++file) {
      SquareSet neighbours = 0;
      if (file > 0) neighbours |= FileMask(file - 1);
      if (file < 7) neighbours |= FileMask(file + 1);
      if ((pawns & neighbours) == 0) isolated |= pawns & FileMask(file);
    }
    work.pawns[colour].isolated_pawns = isolated;
  }
}

void BuildBackwardPawns(const BOARD& board, EvaluationWorkArea& work) {
  const SquareSet all_pawns = board.sides[WHITE].pawns | board.sides[BLACK].pawns;
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    PawnFields& fields = work.pawns[colour];
    const SquareSet pawns = board.sides[colour].pawns;
    const SquareSet enemy_controlled = work.pawns[colour ^ 1].pawn_controlled;
    const bool white = colour == WHITE;
    const SquareSet home_ranks = white ? (RANK_2 | RANK_3) : (RANK_7 | RANK_6);
    auto ahead = [white](SquareSet s) { return white ? s << 8 : s >> 8; };
    auto behind = [white](SquareSet s) { return white ? s >> 8 : s << 8; };

    // 1. Pawns and double-step squares whose next square is free of pawns
    // and controlled by the enemy's pawns. A double-step square counts as
    // empty when no pawn stands on it: the result is cached per pawn
    // structure, so it must not depend on where the pieces stand.
    const SquareSet double_steps = ahead(pawns & (white ? RANK_2 : RANK_7)) & ~all_pawns;
    const SquareSet s = pawns | double_steps;
    const SquareSet candidates = s & behind(~all_pawns & enemy_controlled);
    // 2. Those that no own pawn can support, phalanx pawns excluded.
    const SquareSet b = candidates & ~fields.span_attacks & ~fields.phalanx_pawns;
    // 3. Phalanx pawns on the home ranks that no own pawn can support.
    const SquareSet p = candidates & fields.phalanx_pawns & ~fields.span_attacks & home_ranks;
    // 4. A double-step square stands for the pawn behind it.
    const SquareSet bp = b | p;
    fields.backward_pawns = (bp & ~double_steps) | behind(bp & double_steps);
    // 5. The home-rank subset, without the phalanx rule.
    fields.home_backward_pawns = (b & home_ranks & ~double_steps) | behind(b & double_steps);
  }
}

void BuildWingMajorities(const BOARD& /*board*/, EvaluationWorkArea& work) {
  work.wing_majority[QUEEN_SIDE_MAJORITY] = FindMajority(work, false);
  work.wing_majority[KING_SIDE_MAJORITY] = FindMajority(work, true);
}

void ComputeClosedness(const BOARD& board, EvaluationWorkArea& work) {
  const SquareSet white_pawns = board.sides[WHITE].pawns;
  const SquareSet black_pawns = board.sides[BLACK].pawns;
  const SquareSet all_pawns = white_pawns | black_pawns;
  int white_free = 0, black_free = 0, both_free = 0;
  for (int file = 0; file < 8; ++file) {
    const SquareSet mask = FileMask(file);
    white_free += (white_pawns & mask) == 0;
    black_free += (black_pawns & mask) == 0;
    both_free += (all_pawns & mask) == 0;
  }
  int value = 12 + std::min(white_free, 2) + std::min(black_free, 2);
  if (both_free == 0) value -= 2;
  value -= PopCount(all_pawns) / 8;
  value -= PopCount(all_pawns & FILES_C_TO_F) / 2;
  const SquareSet stacked = work.stacked_or_rammed;
  if (stacked) value += 2 - PopCount(stacked) - 2 * PopCount(stacked & FILES_C_TO_F);
  work.closedness = static_cast<std::uint8_t>(std::clamp(value, 1, 15));
}

}  // namespace ZoraxEvaluation
