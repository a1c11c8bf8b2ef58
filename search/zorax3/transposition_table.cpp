/*
 * A shared hash table of buckets, each bucket holding two entries of three 64-bit words plus a
 * check word and a lock word. Readers copy the six words without a lock and accept the copy only
 * when it matches the check word. A writer reads the bucket, merges the new result into its copy,
 * and tries the lock once. It writes only if the check word is unchanged, and otherwise drops its
 * store. Each entry keeps a lower and an upper bound, each with its own depth; mate scores are
 * stored relative to the node's ply, and one packed word holds the move, cutoff bit, position
 * type, flags, protection bits and age. Memory comes from anonymous mmap pages, sized to a power
 * of two in buckets.
 */
#include "search/zorax3/transposition_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sstream>

#include "board/move_notation.h"
#include "foundation/system_memory.h"
#include "foundation/text_constants.h"
#include "search/zorax3/search_flags.h"

namespace ZoraxSearch {
namespace Zorax3Search {

using ZoraxEvaluation::PositionType;

namespace {

std::uint64_t Rotr64(std::uint64_t x, int n) {
  // n must lie between 1 and 63, since a shift by 64 is undefined. It is only called with 4 here.
  return (x >> n) | (x << (64 - n));
}

void ToWords(const TranspositionEntry& entry, std::uint64_t words[3]) {
  // Relies on an entry filling exactly three words, because the check word and the bucket layout
  // are built from 3-word groups.
  std::memcpy(words, &entry, sizeof(entry));
}

void FromWords(const std::uint64_t words[3], TranspositionEntry& entry) {
  std::memcpy(static_cast<void*>(&entry), words, sizeof(entry));
}

std::int16_t I16(int value) {
  return static_cast<std::int16_t>(value);
}

}  // namespace

HashEntryCompressedFields HashEntryCompressedFields::Make(Move move, bool beta_cutoff,
                                                          unsigned position_type, unsigned flags,
                                                          std::uint32_t protection_bits, int age) {
  HashEntryCompressedFields fields;
  // The bits, from low to high: the move under MOVE_MASK, the cutoff flag at bit 23, 5 bits of
  // position type from bit 24, 4 bits of flags from bit 29, 24 protection bits from bit 33, and 7
  // bits of age from bit 57. Out-of-range values are masked, not rejected; for example age 130 is
  // stored as 2.
  fields.word = (std::uint64_t(move) & MOVE_MASK) | (std::uint64_t(beta_cutoff ? 1 : 0) << 23) |
                (std::uint64_t(position_type & 31) << 24) | (std::uint64_t(flags & 15) << 29) |
                (std::uint64_t(protection_bits & 0xffffff) << 33) |
                (std::uint64_t(age & 127) << 57);
  return fields;
}

std::string HashEntryCompressedFields::ToString() const {
  std::ostringstream out;
  out << "HashEntryCompressedFields{"
      << "move=" << MoveToLongText(GetMove()) << ", beta-cutoff=" << (BetaCutoff() ? 1 : 0)
      << ", position-type=" << ZoraxEvaluation::PositionTypeName(GetPositionType())
      << ", search-flags=" << SearchFlags::ToString(GetFlags())
      << ", hash-collision-protection-bits=" << ProtectionBits() << ", age-counter=" << Age()
      << "}";
  return out.str();
}

// Builds 24 bits from board features other than the key. A probe that matches on the key but
// differs here is treated as a miss.
std::uint32_t CollisionProtectionBits(const BOARD& board) {
  const PlyRecord& record = board.Current();
  // 1.
  const std::uint64_t f =
      board.occupancy ^ static_cast<std::uint64_t>(std::int64_t{record.material}) ^
      (std::uint64_t{record.en_passant_square} << 5) ^
      (std::uint64_t{static_cast<std::uint16_t>(board.material_signature)} << 8) ^
      (std::uint64_t{record.castling} << 13) ^
      (static_cast<std::uint64_t>(-std::int64_t{board.side_to_move}) << 17);
  // 2.
  const std::uint64_t digest =
      (std::uint64_t{record.in_check} << 19) ^ f ^ (f >> 23) ^ (f << 21) ^ (f >> 43);
  // Cut to 24 bits, the width of the protection field in Make.
  return static_cast<std::uint32_t>(digest & 0xffffff);
}

int ScoreToTable(int score, int ply) {
  // Example: a score s at or above MATE_STORE_HIGH found at ply 5 is stored as s+5. Read back at
  // ply 3 through ScoreFromTable it becomes s+2, so the stored mate distance is carried over to
  // the node where it is read. Scores between the two thresholds pass through unchanged.
  if (score >= MATE_STORE_HIGH) return score + ply;
  if (score < MATE_STORE_LOW) return score - ply;
  return score;
}

int ScoreFromTable(int score, int ply) {
  if (score >= MATE_STORE_HIGH) return score - ply;
  if (score < MATE_STORE_LOW) return score + ply;
  return score;
}

std::uint64_t CheckWord(const TranspositionEntry entries[2]) {
  std::uint64_t w[6];
  ToWords(entries[0], w);
  ToWords(entries[1], w + 3);
  // The second entry's XOR is rotated so that its words weigh differently from the first entry's.
  // As a result, entries that trade places usually change the check.
  return w[0] ^ w[1] ^ w[2] ^ Rotr64(w[3] ^ w[4] ^ w[5], 4);
}

// A read torn by a concurrent writer almost always mixes words whose XOR no longer equals the
// check word.
bool TranspositionBucket::Snapshot::IsConsistent() const {
  return CheckWord(entries) == check;
}

TranspositionBucket::Snapshot TranspositionBucket::Read() const {
  std::uint64_t w[6];
  // Relaxed loads are enough because consistency is verified through the check word, not through
  // memory ordering.
  for (int i = 0; i < 6; ++i) w[i] = words[i].load(std::memory_order_relaxed);
  Snapshot snapshot;
  FromWords(w, snapshot.entries[0]);
  FromWords(w + 3, snapshot.entries[1]);
  snapshot.check = check.load(std::memory_order_relaxed);
  return snapshot;
}

// A zeroed bucket passes IsConsistent, since the XOR of zero words is zero.
void TranspositionBucket::Zero() {
  for (auto& word : words) word.store(0, std::memory_order_relaxed);
  check.store(0, std::memory_order_relaxed);
  lock.store(0, std::memory_order_relaxed);
}

namespace {

// The merge's new result.
struct NewBounds {
  // Each bound has its own depth. The side the new result does not prove starts at NO_DEPTH.
  int lower, upper, lower_depth, upper_depth;
  int MaxDepth() const { return std::max(lower_depth, upper_depth); }
};

// The first two cases of the merge: a stored result deeper on one side only
// tightens the other bound. Returns true when the merge is finished.
bool TightenOneBound(TranspositionEntry& entry, const NewBounds& fresh, int depth) {
  // Example: stored lower 50 at depth 10 and upper 120 at depth 2, with a new fail-low at depth 6
  // with score 80, so fresh.upper is 79. The stored upper is too shallow and above 79, and 50 does
  // not exceed 79, so the upper becomes 79 at depth 6. The deeper lower bound stays as it was.
  if (entry.lower_depth > depth) {
    if (entry.upper_depth >= depth) return true;
    if (entry.upper_score <= fresh.upper) return true;
    if (entry.lower_score > fresh.upper) return true;
    entry.upper_score = I16(fresh.upper);
    entry.upper_depth = I16(depth);
    return true;
  }
  // The mirror case: a deeper stored upper bound lets a new fail-high only raise the lower bound.
  // Nothing changes when the stored lower bound is already as deep or as high, or when the new
  // lower would pass the stored upper.
  if (entry.upper_depth > depth) {
    if (entry.lower_depth >= depth) return true;
    if (entry.lower_score >= fresh.lower) return true;
    if (entry.upper_score < fresh.lower) return true;
    entry.lower_score = I16(fresh.lower);
    entry.lower_depth = I16(depth);
    return true;
  }
  return false;
}

// Step 4, first half: take over what the matched entry proved deeper.
void MergeBounds(const TranspositionEntry& entry, NewBounds& fresh) {
  // Only one side is taken over: a deeper stored lower bound that does not exceed the new upper,
  // otherwise a deeper stored upper bound that is not below the new lower.
  if (entry.lower_depth > fresh.lower_depth) {
    if (entry.lower_score <= fresh.upper) {
      fresh.lower_depth = entry.lower_depth;
      fresh.lower = entry.lower_score;
    }
  } else if (entry.upper_depth > fresh.upper_depth && entry.upper_score >= fresh.lower) {
    fresh.upper_depth = entry.upper_depth;
    fresh.upper = entry.upper_score;
  }
}

// Step 4, second half: place the new entry.
void Place(TranspositionEntry entries[2], std::uint64_t key, const NewBounds& fresh,
           HashEntryCompressedFields fields, int age) {
  // The new entry is built from the merged bounds and the fields made by MergeIntoBucket.
  TranspositionEntry entry;
  entry.key = key;
  entry.lower_score = I16(fresh.lower);
  entry.upper_score = I16(fresh.upper);
  entry.lower_depth = I16(fresh.lower_depth);
  entry.upper_depth = I16(fresh.upper_depth);
  entry.fields = fields;
  TranspositionEntry& first = entries[0];
  // The new entry goes to slot 1 only when slot 0 holds an entry of this search's age that is
  // deeper than the new result. Otherwise the new entry takes slot 0.
  if (first.key != 0 && first.fields.Age() == age && fresh.MaxDepth() < first.MaxDepth()) {
    entries[1] = entry;
    return;
  }
  // An entry with the same key is not pushed down, so one position never occupies both slots.
  if (first.key != key) entries[1] = first;
  entries[0] = entry;
}

}  // namespace

void MergeIntoBucket(TranspositionEntry entries[2], const BOARD& board, Move move, int depth,
                     bool fail_high, int score, unsigned position_type, unsigned flags, int age) {
  const std::uint64_t key = board.Key();
  // s is the score made relative to this node's ply. A fail-high records lower bound s, and
  // anything else records upper bound s-1; for example a fail-low of 30 gives an upper bound of
  // 29.
  const int s = ScoreToTable(score, board.ply);
  // 1. New bounds.
  NewBounds fresh = fail_high ? NewBounds{s, NO_UPPER_SCORE, depth, NO_DEPTH}
                              : NewBounds{NO_LOWER_SCORE, s - 1, NO_DEPTH, depth};
  const std::uint32_t protection = CollisionProtectionBits(board);
  const HashEntryCompressedFields fields =
      HashEntryCompressedFields::Make(move, fail_high, position_type, flags, protection, age);
  TranspositionEntry& first = entries[0];
  TranspositionEntry& second = entries[1];
  // 2. Entry 0 holds the position.
  if (first.key == key) {
    if (first.fields.Age() != age) {
      // 5. Refresh an entry of another search.
      if (fresh.MaxDepth() < first.MaxDepth() - 64) {
        // The stored result is far deeper, by more than 64, so its bounds are kept and each depth
        // is lowered by 64; for example 200 becomes 136. Depths at or below -32703 become
        // NO_DEPTH, because subtracting 64 from them would leave the int16 range.
        first.lower_depth = I16(first.lower_depth <= -32703 ? NO_DEPTH : first.lower_depth - 64);
        first.upper_depth = I16(first.upper_depth <= -32703 ? NO_DEPTH : first.upper_depth - 64);
      } else {
        first.lower_score = I16(fresh.lower);
        first.upper_score = I16(fresh.upper);
        first.lower_depth = I16(fresh.lower_depth);
        first.upper_depth = I16(fresh.upper_depth);
        HashEntryCompressedFields replaced = first.fields;
        // Only the move and the cutoff bit come from the new result. The old position type
        // survives; the flags, age and protection bits are overwritten just below.
        replaced.word = (replaced.word & ~(HashEntryCompressedFields::MOVE_MASK | (1ull << 23))) |
                        (fields.word & (HashEntryCompressedFields::MOVE_MASK | (1ull << 23)));
        first.fields = replaced;
      }
      first.fields.SetFlags(flags);
      first.fields.SetAge(age);
      first.fields.SetProtectionBits(protection);
      return;
    }
    if (TightenOneBound(first, fresh, depth)) return;
    MergeBounds(first, fresh);
    Place(entries, key, fresh, fields, age);
    return;
  }
  // 3. Entry 1 holds the position.
  if (second.key == key) {
    if (second.fields.Age() != age) {
      // The bounds of a slot-1 entry from another search are wiped before merging, so nothing
      // proven in that search is merged; its move and key stay.
      second.lower_score = I16(NO_LOWER_SCORE);
      second.upper_score = I16(NO_UPPER_SCORE);
      second.lower_depth = I16(NO_DEPTH);
      second.upper_depth = I16(NO_DEPTH);
      second.fields.SetAge(age);
    }
    if (TightenOneBound(second, fresh, depth)) return;
    // When entry 0 is no deeper than the new depth, the matched entry is swapped into slot 0. In
    // Place's second branch it is then overwritten in slot 0 while the displaced entry stays in
    // slot 1.
    if (first.MaxDepth() <= depth) {
      std::swap(first, second);
      MergeBounds(first, fresh);
    } else {
      // Otherwise the deeper entry 0 keeps its slot, and only the matched entry's proven bounds
      // are merged into the new result.
      MergeBounds(second, fresh);
    }
    Place(entries, key, fresh, fields, age);
    return;
  }
  // Neither entry: place without merging.
  Place(entries, key, fresh, fields, age);
}

// Stores are best-effort. A store is dropped when the read is torn, when another writer holds the
// lock, or when the bucket changed after it was read. No writer ever waits.
void TranspositionBucket::Store(TranspositionBucket& bucket, const BOARD& board, Move move,
                                int depth, bool fail_high, int score, unsigned position_type,
                                unsigned flags, int age) {
  // 1. Lock-free read; a torn bucket is left alone.
  Snapshot snapshot = bucket.Read();
  // Merging into a torn copy would write mixed entries back, so the store is skipped instead.
  if (!snapshot.IsConsistent()) return;
  const std::uint64_t old_check = snapshot.check;
  // 2.
  MergeIntoBucket(snapshot.entries, board, move, depth, fail_high, score, position_type, flags,
                  age);
  // Computed before taking the lock, to keep the locked part short. Comparing the old check after
  // locking catches a writer that finished between the read and the lock.
  const std::uint64_t new_check = CheckWord(snapshot.entries);
  // 3. Give up when another writer holds the bucket.
  if (bucket.lock.exchange(1, std::memory_order_acquire) != 0) return;
  // 4. Write only when nobody changed the bucket since it was read.
  if (bucket.check.load(std::memory_order_relaxed) == old_check) {
    // Each word is written with a relaxed store, so a concurrent reader may see a mix of old and
    // new words. The check word is written last, and readers compare against it.
    std::uint64_t w[6];
    ToWords(snapshot.entries[0], w);
    ToWords(snapshot.entries[1], w + 3);
    for (int i = 0; i < 6; ++i) bucket.words[i].store(w[i], std::memory_order_relaxed);
    bucket.check.store(new_check, std::memory_order_relaxed);
  }
  // 5. Released after the words.
  bucket.lock.store(0, std::memory_order_release);
}

TranspositionTable::TranspositionTable() {
  // Only a failure to map even the minimum size is turned into an exception.
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

TranspositionTable::~TranspositionTable() = default;

void TranspositionTable::PageDeleter::operator()(TranspositionBucket* memory) const {
  // munmap is given the length recorded when the pages were mapped, which is the length it must
  // unmap.
  if (memory != nullptr) ::munmap(memory, bytes);
}

bool TranspositionTable::Resize(std::uint64_t bytes) {
  // 1.
  const std::uint64_t n = std::max<std::uint64_t>(bytes, MINIMUM_BYTES) / BUCKET_BYTES;
  // The bucket count is the largest power of two that fits, and never less than 256. For example,
  // room for 1000 buckets gives 512, and mask becomes 511 for indexing by key.
  std::uint64_t count = 256;
  while (count * 2 <= n) count *= 2;
  // 2. 3. Fresh anonymous pages are zero: every bucket is empty.
  const std::size_t length = static_cast<std::size_t>(count * sizeof(TranspositionBucket));
  // On failure false is returned and the old mapping is kept. On success, assigning buckets unmaps
  // the old table and the contents and age start over.
  void* memory =
      ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  // Huge pages where the kernel allows them: a fresh table otherwise costs a
  // page fault per 4 KiB touched (16384 for 64 MiB) and a TLB miss per probe.
  // Only a hint; the table works the same without it.
#ifdef MADV_HUGEPAGE
  ::madvise(memory, length, MADV_HUGEPAGE);
#endif
  buckets = std::unique_ptr<TranspositionBucket[], PageDeleter>(
      static_cast<TranspositionBucket*>(memory), PageDeleter{length});
  mask = count - 1;
  age = 0;
  return true;
}

bool TranspositionTable::BringInPages(const std::atomic<bool>& cancelled) {
  const std::uint64_t bytes = SizeInBytes();
  if (bytes > AvailableMemoryBytes()) return false;
  char* const memory = reinterpret_cast<char*>(buckets.get());
  const std::uint64_t page = MemoryPageBytes();
  // In steps of one huge page, so that a cancellation is seen soon.
  const std::uint64_t step = std::uint64_t{2} << 20;
  // A step is 2 MiB, so a 64 MiB table takes 32 steps, with the cancel flag checked before each
  // one. The function returns false when the table exceeds available memory, when it is cancelled,
  // or when population fails.
  bool kernel_populates = true;
  for (std::uint64_t offset = 0; offset < bytes; offset += step) {
    if (cancelled.load(std::memory_order_relaxed)) return false;
    // Without kernel population, one bucket per page is touched with fetch_or(0). This writes the
    // page without changing its value, even while a search is writing that bucket.
    const std::uint64_t length = std::min(step, bytes - offset);
#ifdef MADV_POPULATE_WRITE
    // The kernel maps the pages writable in one call (Linux 5.14 and later),
    // several times faster than a write per page. A kernel without it says
    // EINVAL; any other failure means the memory is not there after all.
    if (kernel_populates) {
      if (::madvise(memory + offset, length, MADV_POPULATE_WRITE) == 0) continue;
      // Once EINVAL has been seen, every later step uses the per-page writes instead of asking the
      // kernel again.
      if (errno != EINVAL) return false;
      kernel_populates = false;
    }
#endif
    // One write per page: an atomic read-modify-write that changes nothing.
    for (std::uint64_t at = offset; at < offset + length; at += page)
      buckets[at / sizeof(TranspositionBucket)].check.fetch_or(0, std::memory_order_relaxed);
  }
  // True only after every step has been populated or touched.
  return true;
}

void TranspositionTable::Clear() {
  for (std::uint64_t i = 0; i <= mask; ++i) {
    for (auto& word : buckets[i].words) word.store(0, std::memory_order_relaxed);
    buckets[i].check.store(0, std::memory_order_relaxed);
  }
  age = 0;
}

std::uint64_t TranspositionTable::NumberOfFreeSlots() const {
  std::uint64_t free = 0;
  for (std::uint64_t i = 0; i <= mask; ++i) {
    if (buckets[i].words[0].load(std::memory_order_relaxed) == 0) ++free;
    if (buckets[i].words[3].load(std::memory_order_relaxed) == 0) ++free;
  }
  return free;
}

std::string TranspositionTable::Name() const {
  return ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_NAME;
}

TTProbeResult TranspositionTable::Probe(const BOARD& board, int depth, int bound, Move& move,
                                        PositionType& position_type, unsigned& flags) const {
  const std::uint64_t key = board.Key();
  // 1.
  const TranspositionBucket::Snapshot snapshot = BucketOf(key).Read();
  // A torn read is reported as a miss rather than being trusted.
  if (!snapshot.IsConsistent()) return ttMiss;
  // 2.
  const TranspositionEntry* entry = nullptr;
  // The key is compared against both slots; slot 0 is checked first.
  if (snapshot.entries[0].key == key)
    entry = &snapshot.entries[0];
  else if (snapshot.entries[1].key == key)
    entry = &snapshot.entries[1];
  else
    return ttMiss;
  // 3.
  move = entry->fields.GetMove();
  // The move, position type and flags are written to the outputs before the protection check
  // below, so they are overwritten even when the result is ttMiss.
  position_type = entry->fields.GetPositionType();
  flags = entry->fields.GetFlags();
  // 4.
  if (entry->fields.ProtectionBits() != CollisionProtectionBits(board)) return ttMiss;
  // 5.
  if (entry->MaxDepth() < depth) return ttMoveOnly;
  // 6.
  const int lower = ScoreFromTable(entry->lower_score, board.ply);
  // The bounds are turned back into scores relative to this ply.
  const int upper = ScoreFromTable(entry->upper_score, board.ply);
  // 7.
  if (entry->fields.BetaCutoff()) {
    // Example: with a cutoff entry whose lower bound is 50 and a bound of 40, the result is
    // ttAtLeastBound. A lower bound of 30 with an upper bound of 35 falls through and gives
    // ttBelowBound only if the upper bound's depth is enough.
    if (lower >= bound) return ttAtLeastBound;
    if (upper >= bound) return ttMoveOnly;
    return entry->upper_depth >= depth ? ttBelowBound : ttMoveOnly;
  }
  // 8.
  if (upper < bound) return ttBelowBound;
  // Example: with a non-cutoff entry whose upper bound is 29 and a bound of 40, the earlier test
  // gives ttBelowBound. With an upper bound of 45 and a lower bound of 10, this line gives
  // ttMoveOnly.
  if (lower < bound) return ttMoveOnly;
  return entry->lower_depth >= depth ? ttAtLeastBound : ttMoveOnly;
}

Move TranspositionTable::GetStoredMove(const BOARD& board) const {
  const std::uint64_t key = board.Key();
  const TranspositionBucket::Snapshot snapshot = BucketOf(key).Read();
  // Unlike Probe, this does not check protection bits; instead it returns a move only when
  // IsLegalStoredMove accepts it on this board.
  if (!snapshot.IsConsistent()) return INVALID;
  Move move = INVALID;
  if (snapshot.entries[0].key == key)
    move = snapshot.entries[0].fields.GetMove();
  else if (snapshot.entries[1].key == key)
    move = snapshot.entries[1].fields.GetMove();
  if (move == INVALID || !board.IsLegalStoredMove(move)) return INVALID;
  return move;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
