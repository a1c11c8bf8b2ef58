/*
 * Checks that a pawn hash entry round-trips the pawn analysis held in an EvaluationWorkArea. Each
 * test fills a work area, packs it with PackPawnEntry under a key and a position type, unpacks it
 * with UnpackPawnEntry into a freshly cleared area and compares fields. Opening and middle-game
 * entries must bring back the score pair and the wing counters. The endgame types tested leave
 * those at zero but still restore the endgame pawn score. The bit layouts of the info word and of
 * the sign-magnitude counter words are checked directly, including the clamping of oversized
 * values.
 */
#include <gtest/gtest.h>

#include "evaluation/evaluation_work_area.h"
#include "evaluation/pawn_hash_entry.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;

namespace {

// A work area after a full pawn analysis, with the fields that later terms
// compute filled with recognisable values.
EvaluationWorkArea AnalysedWorkArea(const BOARD& board) {
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ComputeFileFlags(work, board);
  ComputePawnMaps(work, board);
  for (int c = WHITE; c <= BLACK; ++c) {
    PawnFields& fields = work.pawns[c];
    // Fields that later terms compute are filled from other pawn sets of the same position, so a
    // field dropped by packing shows up as a mismatch.
    fields.far_blocked_pawns = fields.doubled_pawns;
    fields.weak_pawns = fields.isolated_pawns | fields.backward_pawns;
  }
  // Each score half and the endgame score get a distinct value and sign, so a swapped half or a
  // lost sign fails the comparison.
  work.pawn_score = PackScore(-1234, 567);
  work.endgame_pawn_score = -89;
  // The table is indexed [colour][attack, defence][wing]. The values 511 and -511 are the largest
  // magnitudes the 9-bit counter fields keep, so these values survive packing unclamped.
  const std::int16_t counters[2][2][3] = {{{-3, 0, 511}, {17, -511, 2}},
                                          {{0, 44, -9}, {-100, 3, 0}}};
  for (int c = WHITE; c <= BLACK; ++c)
    for (int w = 0; w < WING_COUNT; ++w) {
      work.wing_counters[c].attack[w] = counters[c][0][w];
      work.wing_counters[c].defence[w] = counters[c][1][w];
    }
  return work;
}

const char* const POSITIONS[] = {
    "4k3/pp3p1p/2p3p1/3pP3/3P1P2/2P5/PP4PP/4K3 w - - 0 1",
    "4k3/5ppp/8/8/8/8/6PP/4K3 w - - 0 1",
    "4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1",
    "4k3/ppp5/8/4p3/8/4P3/PPPP4/4K3 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
};

// With with_scores false, the score pair and every wing counter must come back at their cleared
// value of zero. The endgame pawn score and all structural fields must match in every case.
void ExpectRestored(const EvaluationWorkArea& packed, const EvaluationWorkArea& restored,
                    bool with_scores, const char* fen) {
  EXPECT_EQ(restored.closedness, packed.closedness) << fen;
  for (int wing = 0; wing < 2; ++wing) {
    EXPECT_EQ(restored.wing_majority[wing].side, packed.wing_majority[wing].side) << fen;
    EXPECT_EQ(restored.wing_majority[wing].files_held, packed.wing_majority[wing].files_held)
        << fen;
    EXPECT_EQ(restored.wing_majority[wing].opposing_pawns,
              packed.wing_majority[wing].opposing_pawns)
        << fen;
    EXPECT_EQ(restored.wing_majority[wing].zone, packed.wing_majority[wing].zone) << fen;
  }
  for (int c = WHITE; c <= BLACK; ++c) {
    const PawnFields& a = packed.pawns[c];
    const PawnFields& b = restored.pawns[c];
    EXPECT_EQ(b.passed_pawns, a.passed_pawns) << fen;
    EXPECT_EQ(b.passed_count, a.passed_count) << fen;
    EXPECT_EQ(b.isolated_pawns, a.isolated_pawns) << fen;
    EXPECT_EQ(b.backward_pawns, a.backward_pawns) << fen;
    EXPECT_EQ(b.home_backward_pawns, a.home_backward_pawns) << fen;
    EXPECT_EQ(b.far_blocked_pawns, a.far_blocked_pawns) << fen;
    EXPECT_EQ(b.advance_spans, a.advance_spans) << fen;
    EXPECT_EQ(b.weak_pawns, a.weak_pawns) << fen;
    for (int w = 0; w < WING_COUNT; ++w) {
      EXPECT_EQ(b.passed_count, a.passed_count);
      EXPECT_EQ(restored.wing_counters[c].attack[w],
                with_scores ? packed.wing_counters[c].attack[w] : 0)
          << fen;
      EXPECT_EQ(restored.wing_counters[c].defence[w],
                with_scores ? packed.wing_counters[c].defence[w] : 0)
          << fen;
    }
  }
  EXPECT_EQ(restored.pawn_score, with_scores ? packed.pawn_score : PACKED_ZERO) << fen;
  EXPECT_EQ(restored.endgame_pawn_score, packed.endgame_pawn_score) << fen;
}

TEST(PawnHashEntry, MiddlegameEntriesRestoreEverything) {
  for (const char* fen : POSITIONS) {
    const BOARD board = BoardFromFen(fen);
    const EvaluationWorkArea work = AnalysedWorkArea(board);
    for (PositionType type : {ptOpening, ptMiddlegame}) {
      // The key and the type must be stored exactly as given.
      const PawnHashEntry entry = PackPawnEntry(work, 0x1234567890abcdefull, type);
      EXPECT_EQ(entry.key, 0x1234567890abcdefull);
      EXPECT_EQ(entry.type, type);
      EvaluationWorkArea restored;
      restored.Clear();
      UnpackPawnEntry(entry, restored, board.sides[WHITE].pawns, board.sides[BLACK].pawns);
      ExpectRestored(work, restored, true, fen);
    }
  }
}

TEST(PawnHashEntry, EndgameEntriesLeaveScorePairAndCounters) {
  for (const char* fen : POSITIONS) {
    const BOARD board = BoardFromFen(fen);
    const EvaluationWorkArea work = AnalysedWorkArea(board);
    // ptRookEndgame is an endgame type, so this entry must not carry the score pair or the
    // counters back.
    const PawnHashEntry entry = PackPawnEntry(work, 99, ptRookEndgame);
    EvaluationWorkArea restored;
    restored.Clear();
    UnpackPawnEntry(entry, restored, board.sides[WHITE].pawns, board.sides[BLACK].pawns);
    ExpectRestored(work, restored, false, fen);
  }
}

TEST(PawnHashEntry, EndgameEntriesNeverReadScoresOrCounters) {
  // Every type from ptMixedEndgame up to POSITION_TYPE_COUNT is tried. Even with nonzero score
  // halves and all counter bits set, unpacking leaves the pair and the counters at zero and copies
  // only endgame_score.
  for (int t = ptMixedEndgame; t < POSITION_TYPE_COUNT; ++t) {
    PawnHashEntry entry{};
    entry.key = 5;
    entry.type = static_cast<std::uint8_t>(t);
    entry.eg_score = 100;
    entry.mg_score = -100;
    entry.endgame_score = 7;
    // 0x3fffffff sets all 30 counter bits, so each counter would decode as -511 if it were read.
    entry.white_attack = entry.white_defence = entry.black_attack = entry.black_defence =
        0x3fffffff;
    EvaluationWorkArea work;
    work.Clear();
    UnpackPawnEntry(entry, work, 0, 0);
    EXPECT_EQ(work.pawn_score, PACKED_ZERO) << t;
    EXPECT_EQ(work.endgame_pawn_score, 7) << t;
    for (int c = WHITE; c <= BLACK; ++c)
      for (int w = 0; w < WING_COUNT; ++w) {
        EXPECT_EQ(work.wing_counters[c].attack[w], 0) << t;
        EXPECT_EQ(work.wing_counters[c].defence[w], 0) << t;
      }
  }
}

TEST(PawnHashEntry, ScoreHalvesRestoreExactlyAtTheirLimits) {
  const BOARD board = BoardFromFen(POSITIONS[0]);
  // The halves sit at the int16 extremes in both orders, plus a -1/1 pair, which exposes any sign
  // extension or carry between the halves.
  for (PackedScore score :
       {PackScore(-32768, 32767), PackScore(32767, -32768), PACKED_ZERO, PackScore(-1, 1)}) {
    EvaluationWorkArea work = AnalysedWorkArea(board);
    work.pawn_score = score;
    EvaluationWorkArea restored;
    restored.Clear();
    UnpackPawnEntry(PackPawnEntry(work, 1, ptMiddlegame), restored, board.sides[WHITE].pawns,
                    board.sides[BLACK].pawns);
    EXPECT_EQ(restored.pawn_score, score) << std::hex << score;
  }
}

TEST(PawnHashEntry, InfoWordLayout) {
  EvaluationWorkArea work;
  work.Clear();
  work.closedness = 13;
  work.wing_majority[QUEEN_SIDE_MAJORITY] = {1, 3, 2, 0x07};
  work.wing_majority[KING_SIDE_MAJORITY] = {2, 4, 3, 0xf0};
  const PawnHashEntry entry = PackPawnEntry(work, 1, ptPawnEndgame);
  // The queen-side record fills bits 0..10: side in 2 bits, files_held at bit 2, opposing_pawns at
  // bit 5, and a zone code at bit 8 (2 here for zone 0x07). The king-side record uses the same
  // offsets plus 11, and closedness starts at bit 22.
  const std::uint32_t expected =
      13u << 22 | 1u | 3u << 2 | 2u << 5 | 2u << 8 | 2u << 11 | 4u << 13 | 3u << 16 | 4u << 19;
  EXPECT_EQ(entry.info, expected);
  // A record without a majority adds nothing.
  work.wing_majority[KING_SIDE_MAJORITY] = {0, 4, 3, 0xf0};
  // The mask keeps bits 0..10 and 22..31. A king-side side of 0 drops that whole record, zone code
  // included, even though its other fields are nonzero.
  EXPECT_EQ(PackPawnEntry(work, 1, ptPawnEndgame).info,
            expected & (((1u << 11) - 1) | 1023u << 22));
}

// Each of the three counters takes 10 bits starting at bit 10*w: a sign bit, then a 9-bit
// magnitude. Example: -3 in wing 0 gives 1 | 3<<1 = 7.
TEST(PawnHashEntry, CountersInSignMagnitudeForm) {
  struct Case {
    std::int16_t values[WING_COUNT];
    std::uint32_t word;
    std::int16_t restored[WING_COUNT];
  } cases[] = {
      {{-3, 0, 0}, 1u | 3u << 1, {-3, 0, 0}},
      {{0, 0, 0}, 0u, {0, 0, 0}},
      {{0, -1, 511}, (1u | 1u << 1) << 10 | 511u << 21, {0, -1, 511}},
      // Counters beyond the 9-bit magnitude are clamped, not spilled.
      {{600, 0, -700}, 511u << 1 | (1u | 511u << 1) << 20, {511, 0, -511}},
      {{-32768, 32767, 0}, (1u | 511u << 1) | 511u << 11, {-511, 511, 0}},
  };
  for (const Case& c : cases) {
    const std::uint32_t word = PackWingCounters(c.values);
    EXPECT_EQ(word, c.word) << c.values[0] << " " << c.values[1] << " " << c.values[2];
    // Bits 30 and 31 stay clear for every input.
    EXPECT_EQ(word >> 30, 0u);
    std::int16_t restored[WING_COUNT];
    UnpackWingCounters(word, restored);
    for (int w = 0; w < WING_COUNT; ++w) EXPECT_EQ(restored[w], c.restored[w]);
  }
}

// files_held 9 and opposing_pawns 12 overflow their 3-bit fields and come back as 7. The untouched
// king-side record unpacks with side 0.
TEST(PawnHashEntry, OversizedInfoFieldsAreClamped) {
  EvaluationWorkArea work;
  work.Clear();
  work.closedness = 5;
  work.wing_majority[QUEEN_SIDE_MAJORITY] = {1, 9, 12, 0x01};
  const PawnHashEntry entry = PackPawnEntry(work, 1, ptPawnEndgame);
  EvaluationWorkArea restored;
  restored.Clear();
  UnpackPawnEntry(entry, restored, 0, 0);
  EXPECT_EQ(restored.wing_majority[QUEEN_SIDE_MAJORITY].files_held, 7);
  EXPECT_EQ(restored.wing_majority[QUEEN_SIDE_MAJORITY].opposing_pawns, 7);
  EXPECT_EQ(restored.wing_majority[QUEEN_SIDE_MAJORITY].zone, 0x01);
  EXPECT_EQ(restored.wing_majority[KING_SIDE_MAJORITY].side, 0);
  EXPECT_EQ(restored.closedness, 5);
}

}  // namespace
