// The transposition table of the parallel search: one table shared by every
// worker. It keeps, per position, the bounds that null-window tests proved
// (value >= lower, value <= upper, each with the depth that proved it), the
// deciding move, the position type and the search flags.
//
// Concurrency: readers never lock. A probe copies the 48 entry bytes of a
// bucket and validates the copy by the bucket's check word; a bucket torn by
// a concurrent writer fails the check and reads as a miss. A store merges into
// a local copy, takes the bucket's lock byte by atomic exchange (giving up when
// it is held), writes the words only when the check word has not changed since
// the copy, and then releases the lock byte. Every word is a relaxed atomic:
// the races are deliberate and the check word, not the memory order, rejects
// mixed contents. Lost stores are accepted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/move.h"
#include "evaluation/position_type.h"
#include "foundation/abstract_hashtable.h"

namespace ZoraxSearch {
namespace Zorax3Search {

// HashEntryCompressedFields, one 64-bit word (bit 0 lowest):
//   bits  0-22  move (the Move word's 23 bits, check bits included)
//   bit  23     beta-cutoff: the last full store was a fail high
//   bits 24-28  PositionType
//   bits 29-32  SearchFlags
//   bits 33-56  hash-collision-protection bits
//   bits 57-63  age counter
struct HashEntryCompressedFields {
  std::uint64_t word = 0;

  static constexpr std::uint64_t MOVE_MASK = (1ull << 23) - 1;

  Move GetMove() const { return static_cast<Move>(word & MOVE_MASK); }
  bool BetaCutoff() const { return (word >> 23 & 1) != 0; }
  ZoraxEvaluation::PositionType GetPositionType() const {
    return static_cast<ZoraxEvaluation::PositionType>(word >> 24 & 31);
  }
  unsigned GetFlags() const { return static_cast<unsigned>(word >> 29 & 15); }
  std::uint32_t ProtectionBits() const { return static_cast<std::uint32_t>(word >> 33 & 0xffffff); }
  int Age() const { return static_cast<int>(word >> 57 & 127); }

  static HashEntryCompressedFields Make(Move move, bool beta_cutoff, unsigned position_type,
                                        unsigned flags, std::uint32_t protection_bits, int age);
  void SetFlags(unsigned flags) {
    word = (word & ~(15ull << 29)) | (std::uint64_t(flags & 15) << 29);
  }
  void SetProtectionBits(std::uint32_t bits) {
    word = (word & ~(0xffffffull << 33)) | (std::uint64_t(bits & 0xffffff) << 33);
  }
  void SetAge(int age) { word = (word & ~(127ull << 57)) | (std::uint64_t(age & 127) << 57); }

  // "HashEntryCompressedFields{move=..., beta-cutoff=..., ...}" (diagnostics).
  std::string ToString() const;
};

inline constexpr int NO_LOWER_SCORE = -32767;
inline constexpr int NO_UPPER_SCORE = 32767;
inline constexpr int NO_DEPTH = -32767;

// 24 bytes, three 64-bit words: key; the four 16-bit bound fields; the fields word.
struct TranspositionEntry {
  std::uint64_t key;  // 0 = empty
  std::int16_t lower_score;
  std::int16_t upper_score;
  std::int16_t lower_depth;  // 1/64 ply
  std::int16_t upper_depth;
  HashEntryCompressedFields fields;

  int MaxDepth() const { return lower_depth > upper_depth ? lower_depth : upper_depth; }
};
static_assert(sizeof(TranspositionEntry) == 24, "a transposition entry is 24 bytes");

// The 24-bit digest of a position from fields other than its Zobrist key.
std::uint32_t CollisionProtectionBits(const BOARD& board);

// Scores at or beyond these are mate scores, kept relative to the node.
inline constexpr int MATE_STORE_HIGH = 31767;
inline constexpr int MATE_STORE_LOW = -31766;
int ScoreToTable(int score, int ply);
int ScoreFromTable(int score, int ply);

enum TTProbeResult { ttMiss = 0, ttBelowBound = 1, ttAtLeastBound = 2, ttMoveOnly = 3 };

// Two entries, the check word and the lock byte; 64 bytes. Entry 0 holds the
// deeper result of the current age, entry 1 what entry 0 displaces or a
// shallower result. check = W0 ^ W1 ^ W2 ^ rotr64(W3 ^ W4 ^ W5, 4) over the
// six entry words; an all-zero bucket is valid and empty.
struct alignas(64) TranspositionBucket {
  std::atomic<std::uint64_t> words[6];
  std::atomic<std::uint64_t> check;
  std::atomic<std::uint8_t> lock;

  // The two entries as the bucket holds them, with the check word read after them.
  struct Snapshot {
    TranspositionEntry entries[2];
    std::uint64_t check;
    bool IsConsistent() const;
  };
  Snapshot Read() const;
  void Zero();

  // Records that a null-window test with bound score failed high (value >=
  // score) or low (value <= score - 1). Gives up when the bucket is torn,
  // busy or changed since it was read.
  static void Store(TranspositionBucket& bucket, const BOARD& board, Move move, int depth,
                    bool fail_high, int score, unsigned position_type, unsigned flags, int age);
};
static_assert(sizeof(TranspositionBucket) == 64, "a bucket is 64 bytes");

std::uint64_t CheckWord(const TranspositionEntry entries[2]);

// Merges a result into a local copy of a bucket (no concurrency here).
void MergeIntoBucket(TranspositionEntry entries[2], const BOARD& board, Move move, int depth,
                     bool fail_high, int score, unsigned position_type, unsigned flags, int age);

class TranspositionTable : public AbstractHashtable {
 public:
  static constexpr std::uint64_t MINIMUM_BYTES = 16384;
  static constexpr std::uint64_t BUCKET_BYTES = 64;

  // An empty table of the minimum size (256 buckets); throws std::bad_alloc.
  TranspositionTable();
  ~TranspositionTable() override;

  bool Resize(std::uint64_t bytes) override;
  void Clear() override;
  std::uint64_t NumberOfSlots() const override { return 2 * (mask + 1); }
  std::uint64_t NumberOfFreeSlots() const override;
  std::uint64_t SlotSize() const override { return sizeof(TranspositionEntry); }
  std::uint64_t SizeInBytes() const override { return BUCKET_BYTES * (mask + 1); }
  void NewSearch() override { age = (age + 1) & 127; }
  double HitRate() const override { return 0.0; }
  std::string Name() const override;

  TTProbeResult Probe(const BOARD& board, int depth, int bound, Move& move,
                      ZoraxEvaluation::PositionType& position_type, unsigned& flags) const;
  // The stored move of the position when it is legal there, else 0.
  Move GetStoredMove(const BOARD& board) const;

  TranspositionBucket& BucketOf(std::uint64_t key) { return buckets[key & mask]; }
  const TranspositionBucket& BucketOf(std::uint64_t key) const { return buckets[key & mask]; }
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&buckets[key & mask]); }
  int Age() const { return age; }
  std::uint64_t NumberOfBuckets() const { return mask + 1; }

  // Has the kernel map every memory page of the bucket array now, rather
  // than in the first search that reaches each page. Does nothing when the
  // system reports less memory available than the table takes, and stops
  // when `cancelled` becomes true; answers whether every page was mapped.
  // The contents do not change (where the kernel cannot populate pages
  // itself, each page gets an atomic read-modify-write that changes
  // nothing), so probes and stores may run beside it; Resize may not.
  bool BringInPages(const std::atomic<bool>& cancelled);

 private:
  // Anonymous pages (huge pages where the kernel grants them): they arrive
  // zeroed (every bucket empty) and cost nothing until written, so a large
  // table is made at once; BringInPages maps them ahead of the search.
  struct PageDeleter {
    std::size_t bytes;
    void operator()(TranspositionBucket* memory) const;
  };
  std::unique_ptr<TranspositionBucket[], PageDeleter> buckets{nullptr, PageDeleter{0}};
  std::uint64_t mask = 0;
  int age = 0;
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
