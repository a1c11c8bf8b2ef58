// The transposition table of the serial alpha-beta search: one owner, no
// locking. Each entry keeps a lower and an upper bound with their depths, the
// best move, the position type, the node flags and the generation it was
// written in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/move.h"
#include "evaluation/position_type.h"
#include "foundation/monitored_sequential_hashtable.h"

namespace ZoraxSearch {
namespace Zorax2 {

// Bits of TranspositionEntry::packed.
//   bits  0-22  move (0 none)
//   bit   23    zero
//   bit   24    the last result stored was a lower bound (a fail high)
//   bits 25-29  PositionType
//   bits 30-34  node flags: OnlyOnePossibleMove 1, MateThreat 2,
//               QueenAttackedTrue 4, QueenAttackedFalse 8, tracked threat 16
//   bits 35-40  zero
//   bits 41-63  generation (0 = stale)
namespace TTBits {
inline constexpr std::uint64_t MOVE_MASK = 0x7fffff;
inline constexpr std::uint64_t LOWER_BOUND = std::uint64_t{1} << 24;
inline constexpr int TYPE_SHIFT = 25;
inline constexpr int FLAGS_SHIFT = 30;
inline constexpr int GENERATION_SHIFT = 41;
inline constexpr std::uint64_t LOW_BITS_MASK = (std::uint64_t{1} << GENERATION_SHIFT) - 1;
}  // namespace TTBits

// Node flags stored with an entry (the low four are the SearchFlags).
enum NodeFlag : unsigned {
  ONLY_ONE_POSSIBLE_MOVE = 1,
  MATE_THREAT = 2,
  QUEEN_ATTACKED_TRUE = 4,
  QUEEN_ATTACKED_FALSE = 8,
  TRACKED_THREAT = 16,
  REPEATED_QUEEN_CHECKS = 32  // never stored beyond the five bits
};

inline constexpr int NO_LOWER_BOUND = -32767;
inline constexpr int NO_UPPER_BOUND = 32767;
inline constexpr int NO_DEPTH = -32767;

// 24 bytes. key 0 marks an empty entry. Mate scores (beyond +-31766) are
// stored as distances from the node and converted by the ply when probed.
struct TranspositionEntry {
  std::uint64_t key;
  std::int16_t lower;
  std::int16_t upper;
  std::int16_t lower_depth;
  std::int16_t upper_depth;
  std::uint64_t packed;

  int Depth() const { return lower_depth > upper_depth ? lower_depth : upper_depth; }
  Move GetMove() const { return Move(packed & TTBits::MOVE_MASK); }
  std::uint32_t Generation() const { return std::uint32_t(packed >> TTBits::GENERATION_SHIFT); }
  void SetGeneration(std::uint32_t g) {
    packed = (packed & TTBits::LOW_BITS_MASK) | std::uint64_t(g) << TTBits::GENERATION_SHIFT;
  }
};
static_assert(sizeof(TranspositionEntry) == 24, "a serial table entry is 24 bytes");

// 48 bytes: two entries, the current search's deeper entry first.
struct TranspositionBucket {
  TranspositionEntry entries[2];
};
static_assert(sizeof(TranspositionBucket) == 48, "a serial table bucket is 48 bytes");

class TRANSPOSITION_TABLE : public MonitoredSequentialHashtable {
 public:
  static constexpr std::uint64_t MINIMUM_BYTES = 12288;
  static constexpr std::uint32_t MAX_GENERATION = 8388607;

  // Answers of Probe.
  enum ProbeAnswer { MISS = 0, BELOW_BOUND = 1, AT_LEAST_BOUND = 2, NO_ANSWER = 3 };

  // The minimum size; throws std::bad_alloc when even that fails.
  TRANSPOSITION_TABLE();
  ~TRANSPOSITION_TABLE() override;

  // buckets = the largest power of two not above max(bytes, 12288) / 48.
  bool Resize(std::uint64_t bytes) override;
  // Every entry zero; generation 1.
  void Clear() override;
  std::uint64_t NumberOfSlots() const override { return 2 * (mask + 1); }
  std::uint64_t NumberOfFreeSlots() const override;
  std::uint64_t SlotSize() const override { return sizeof(TranspositionEntry); }
  // The generation advances, wrapping from 8388607 to 1.
  void NewSearch() override;
  std::string Name() const override;

  // Looks the key up at ply index ply for a search of depth with the bound.
  // Whenever the key is found, move, type and flags (bits 30-40) are set.
  ProbeAnswer Probe(std::uint64_t key, int ply, int depth, int bound, Move& move,
                    ZoraxEvaluation::PositionType& type, unsigned& flags) const;
  // The stored move and the greater of the entry's two depths.
  bool GetMove(std::uint64_t key, Move& move, int& depth) const;
  // An entry without bounds holding the move (lower-bound bit set), the
  // type and the flags of the three tests.
  static TranspositionEntry MakeEntry(std::uint64_t key, Move move,
                                      ZoraxEvaluation::PositionType type, bool only_one_move,
                                      bool queen_attacked, bool mate_threat);
  // Stores e under the current generation, merging with an entry of the same key.
  void Store(TranspositionEntry e);

  std::uint32_t GetGeneration() const { return generation; }
  std::uint64_t NumberOfBuckets() const { return mask + 1; }
  // For tests and diagnostics: the bucket of a key.
  const TranspositionBucket& BucketOf(std::uint64_t key) const { return buckets[key & mask]; }

 private:
  std::unique_ptr<TranspositionBucket[]> buckets;
  std::uint64_t mask = 0;
  std::uint32_t generation = 1;
};

}  // namespace Zorax2
}  // namespace ZoraxSearch
