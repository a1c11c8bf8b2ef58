/*
 * Converts between the pawn cache slot and the work area. PackInfo squeezes both wing majorities
 * and the closedness into one 32-bit word, and the wing counters go into 10-bit sign-magnitude
 * fields. PackPawnEntry stores each pawn-class set as one union of both colours. UnpackPawnEntry
 * splits those unions again with the pawn sets the caller supplies, which must be the position's
 * own pawns. The score pair and the counter words travel only for position types up to
 * ptMiddlegame.
 */
#include "evaluation/pawn_hash_entry.h"

#include <algorithm>
#include <cstdlib>

namespace ZoraxEvaluation {

namespace {

using ZoraxBasic::PopCount;

// Field widths of the info word.
constexpr unsigned MAX_FILES_HELD = 7;      // 3 bits
// Both counts share 3-bit fields, and closedness gets 10 bits.
constexpr unsigned MAX_OPPOSING_PAWNS = 7;  // 3 bits
constexpr unsigned MAX_CLOSEDNESS = 1023;   // 10 bits

// A value clamped to the range of its field, so that it never spills into
// the next field.
std::uint32_t Field(unsigned value, unsigned max) {
  // Clamping keeps an oversized value inside its field; for example, a closedness of 1200 is
  // stored as 1023.
  return std::min(value, max);
}

std::uint32_t PackInfo(const EvaluationWorkArea& work) {
  // Closedness takes bits 22-31; the majorities fill bits 0-21 below it.
  std::uint32_t info = Field(work.closedness, MAX_CLOSEDNESS) << 22;
  const WingMajority& queen_side = work.wing_majority[QUEEN_SIDE_MAJORITY];
  // A wing with side 0 leaves its bits zero, and on unpack only the side is written for it.
  if (queen_side.side != 0) {
    // The queen-side zone starts on the a-file, so only its last file is stored; the king-side
    // zone ends on the h-file, so only its first file is stored.
    const int last_file = queen_side.zone ? ZoraxBasic::HighestSquare(queen_side.zone) : 0;
    info |= Field(queen_side.side, 3);
    info |= Field(queen_side.files_held, MAX_FILES_HELD) << 2;
    info |= Field(queen_side.opposing_pawns, MAX_OPPOSING_PAWNS) << 5;
    info |= static_cast<std::uint32_t>(last_file) << 8;
  }
  const WingMajority& king_side = work.wing_majority[KING_SIDE_MAJORITY];
  if (king_side.side != 0) {
    const int first_file = king_side.zone ? ZoraxBasic::LowestSquare(king_side.zone) : 0;
    info |= Field(king_side.side, 3) << 11;
    info |= Field(king_side.files_held, MAX_FILES_HELD) << 13;
    info |= Field(king_side.opposing_pawns, MAX_OPPOSING_PAWNS) << 16;
    info |= static_cast<std::uint32_t>(first_file) << 19;
  }
  return info;
}

void UnpackInfo(std::uint32_t info, EvaluationWorkArea& work) {
  // A stored closedness above 255 comes back as 255.
  work.closedness = static_cast<std::uint8_t>(std::min<std::uint32_t>(info >> 22, 255));
  WingMajority& queen_side = work.wing_majority[QUEEN_SIDE_MAJORITY];
  queen_side.side = info & 3;
  // With side 0, files_held, opposing_pawns and zone keep whatever the work area held before.
  if (queen_side.side != 0) {
    queen_side.files_held = (info >> 2) & 7;
    queen_side.opposing_pawns = (info >> 5) & 7;
    const unsigned last_file = (info >> 8) & 7;
    // Files a through last_file: last file 2 gives (2 << 2) - 1 = 0x07, files a to c.
    queen_side.zone = static_cast<std::uint8_t>((2u << last_file) - 1);  // files a..last
  }
  WingMajority& king_side = work.wing_majority[KING_SIDE_MAJORITY];
  king_side.side = (info >> 11) & 3;
  if (king_side.side != 0) {
    king_side.files_held = (info >> 13) & 7;
    king_side.opposing_pawns = (info >> 16) & 7;
    const unsigned first_file = (info >> 19) & 7;
    // Files first_file through h: first file 5 gives 0xe0, files f to h.
    king_side.zone = static_cast<std::uint8_t>(0xffu << first_file);  // files first..h
  }
}

}  // namespace

// Each wing takes 10 bits: a sign bit, then a 9-bit magnitude clamped to 511. For example, -5 on
// wing 1 packs as (1 | 5 << 1) << 10, and -600 comes back as -511.
std::uint32_t PackWingCounters(const std::int16_t (&values)[WING_COUNT]) {
  std::uint32_t word = 0;
  for (int wing = 0; wing < WING_COUNT; ++wing) {
    const int value = values[wing];
    const std::uint32_t magnitude =
        Field(static_cast<unsigned>(std::abs(value)), MAX_PACKED_COUNTER);
    const std::uint32_t sign = value < 0 ? 1 : 0;
    word |= (sign | magnitude << 1) << (10 * wing);
  }
  return word;
}

void UnpackWingCounters(std::uint32_t word, std::int16_t (&values)[WING_COUNT]) {
  for (int wing = 0; wing < WING_COUNT; ++wing) {
    const std::uint32_t field = word >> (10 * wing);
    // A set sign bit with magnitude 0 unpacks to 0.
    const int magnitude = static_cast<int>((field >> 1) & 0x1ff);
    values[wing] = static_cast<std::int16_t>((field & 1) ? -magnitude : magnitude);
  }
}

PawnHashEntry PackPawnEntry(const EvaluationWorkArea& work, std::uint64_t key, PositionType type) {
  const PawnFields& white = work.pawns[WHITE];
  const PawnFields& black = work.pawns[BLACK];
  // Value-initialisation zeroes every field, so entries of later types carry zeros in the
  // unwritten score and counter fields.
  PawnHashEntry entry{};
  entry.key = key;
  entry.type = type;
  entry.info = PackInfo(work);
  entry.passed = white.passed_pawns | black.passed_pawns;
  entry.isolated = white.isolated_pawns | black.isolated_pawns;
  entry.backward = white.backward_pawns | black.backward_pawns;
  entry.home_backward = white.home_backward_pawns | black.home_backward_pawns;
  entry.far_blocked = white.far_blocked_pawns | black.far_blocked_pawns;
  entry.white_spans = white.advance_spans;
  entry.black_spans = black.advance_spans;
  entry.white_weak = white.weak_pawns;
  entry.black_weak = black.weak_pawns;
  entry.endgame_score = work.endgame_pawn_score;
  // This relies on the position types being ordered so that only ptOpening and ptMiddlegame
  // compare at or below ptMiddlegame.
  if (type <= ptMiddlegame) {
    // A pawn structure (at most 14 pawns a side) scores far inside 16 bits.
    entry.eg_score = static_cast<std::int16_t>(EndgameHalf(work.pawn_score));
    entry.mg_score = static_cast<std::int16_t>(MiddlegameHalf(work.pawn_score));
    entry.white_attack = PackWingCounters(work.wing_counters[WHITE].attack);
    entry.white_defence = PackWingCounters(work.wing_counters[WHITE].defence);
    entry.black_attack = PackWingCounters(work.wing_counters[BLACK].attack);
    entry.black_defence = PackWingCounters(work.wing_counters[BLACK].defence);
  }
  return entry;
}

// Other work-area fields, such as the front passers, are not restored here.
void UnpackPawnEntry(const PawnHashEntry& entry, EvaluationWorkArea& work, SquareSet white_pawns,
                     SquareSet black_pawns) {
  // 1. Majorities and closedness.
  UnpackInfo(entry.info, work);
  // 2. The united sets split by each colour's pawns.
  const SquareSet pawns[2] = {white_pawns, black_pawns};
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    PawnFields& fields = work.pawns[colour];
    // Intersecting the union with one colour's pawns recovers that colour's set, since both
    // colours' pawns never share a square.
    fields.isolated_pawns = entry.isolated & pawns[colour];
    fields.backward_pawns = entry.backward & pawns[colour];
    fields.home_backward_pawns = entry.home_backward & pawns[colour];
    fields.far_blocked_pawns = entry.far_blocked & pawns[colour];
    fields.passed_pawns = entry.passed & pawns[colour];
    // passed_count is not stored but recounted from the split set.
    fields.passed_count = static_cast<std::uint8_t>(PopCount(fields.passed_pawns));
  }
  // 3. Sets stored per colour.
  work.pawns[WHITE].advance_spans = entry.white_spans;
  work.pawns[BLACK].advance_spans = entry.black_spans;
  work.pawns[WHITE].weak_pawns = entry.white_weak;
  work.pawns[BLACK].weak_pawns = entry.black_weak;
  // 4. Score pair and wing counters of the middle-game types.
  if (entry.type <= ptMiddlegame) {
    work.pawn_score = PackScore(entry.mg_score, entry.eg_score);
    UnpackWingCounters(entry.white_attack, work.wing_counters[WHITE].attack);
    UnpackWingCounters(entry.white_defence, work.wing_counters[WHITE].defence);
    UnpackWingCounters(entry.black_attack, work.wing_counters[BLACK].attack);
    UnpackWingCounters(entry.black_defence, work.wing_counters[BLACK].defence);
  }
  // 5. The end-game score of every type.
  work.endgame_pawn_score = entry.endgame_score;
}

}  // namespace ZoraxEvaluation
