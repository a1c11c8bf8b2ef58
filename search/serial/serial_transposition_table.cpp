/*
 * A transposition table with two entries per bucket, kept by one search thread: the key's low bits
 * (key & mask, the bucket count being a power of two) pick the bucket and the full key picks the
 * entry. Store merges a result with any entry of the same key, keeping the deeper entry and the
 * tighter bounds, and holds this search's deeper entry in slot 0 so that slot 1 is the one
 * evicted. Probe turns the stored bounds into an answer for a null-window test, and NewSearch
 * advances the generation that tells current entries from older ones.
 */
#include "search/serial/serial_transposition_table.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/text_constants.h"

namespace ZoraxSearch {
namespace Zorax2 {

namespace {

// A bound as seen at ply index ply: mate scores are stored as distances
// from the node.
int BoundAtPly(int stored, int ply) {
  // Example: a stored 31800 read at ply 5 gives 31795 and -31800 gives -31795; values from -31766
  // to 31766 pass unchanged.
  if (stored >= 31767) return stored - ply;
  if (stored < -31766) return stored + ply;
  return stored;
}

}  // namespace

TRANSPOSITION_TABLE::TRANSPOSITION_TABLE() {
  if (!Resize(MINIMUM_BYTES)) throw std::bad_alloc();
}

TRANSPOSITION_TABLE::~TRANSPOSITION_TABLE() = default;

bool TRANSPOSITION_TABLE::Resize(std::uint64_t bytes) {
  // 1. The largest power of two of buckets that fits.
  const std::uint64_t n = std::max(bytes, MINIMUM_BYTES) / sizeof(TranspositionBucket);
  std::uint64_t count = 1;
  while (count * 2 <= n) count *= 2;
  // 2.
  std::unique_ptr<TranspositionBucket[]> fresh(new (std::nothrow) TranspositionBucket[count]);
  // On failure the old buckets and entries stay, so the table keeps its previous size.
  if (!fresh) return false;
  // 3.
  buckets = std::move(fresh);
  mask = count - 1;
  Clear();
  return true;
}

void TRANSPOSITION_TABLE::Clear() {
  // Zero bytes give every slot key 0, the empty mark.
  std::fill_n(reinterpret_cast<unsigned char*>(buckets.get()),
              (mask + 1) * sizeof(TranspositionBucket), 0);
  generation = 1;
}

std::uint64_t TRANSPOSITION_TABLE::NumberOfFreeSlots() const {
  std::uint64_t free = 0;
  for (std::uint64_t i = 0; i <= mask; ++i)
    for (const TranspositionEntry& e : buckets[i].entries) free += e.key == 0;
  return free;
}

void TRANSPOSITION_TABLE::NewSearch() {
  MonitoredSequentialHashtable::NewSearch();
  // 0 is skipped because Store marks stale entries with generation 0.
  generation = generation >= MAX_GENERATION ? 1 : generation + 1;
}

std::string TRANSPOSITION_TABLE::Name() const {
  return ZoraxTexts::ZORAX2_TRANSPOSITION_TABLE_NAME;
}

TRANSPOSITION_TABLE::ProbeAnswer TRANSPOSITION_TABLE::Probe(std::uint64_t key, int ply, int depth,
                                                            int bound, Move& move,
                                                            ZoraxEvaluation::PositionType& type,
                                                            unsigned& flags) const {
  // 1.
  const TranspositionBucket& bucket = buckets[key & mask];
  const TranspositionEntry* e = nullptr;
  for (const TranspositionEntry& candidate : bucket.entries) {
    if (candidate.key == key) {
      e = &candidate;
      break;
    }
  }
  if (e == nullptr) return MISS;
  // 2.
  move = e->GetMove();
  type = ZoraxEvaluation::PositionType(e->packed >> TTBits::TYPE_SHIFT & 31);
  flags = unsigned(e->packed >> TTBits::FLAGS_SHIFT & 0x7ff);
  // 3.
  if (e->Depth() < depth) return NO_ANSWER;
  // 4.
  const int lo = BoundAtPly(e->lower, ply);
  const int hi = BoundAtPly(e->upper, ply);
  // 5. The bound of the last result first.
  if (e->packed & TTBits::LOWER_BOUND) {
    if (lo >= bound) return AT_LEAST_BOUND;
    if (e->upper_depth < depth) return NO_ANSWER;
    return hi < bound ? BELOW_BOUND : NO_ANSWER;
  }
  // 6.
  if (hi < bound) return BELOW_BOUND;
  if (e->lower_depth < depth) return NO_ANSWER;
  return lo >= bound ? AT_LEAST_BOUND : NO_ANSWER;
}

bool TRANSPOSITION_TABLE::GetMove(std::uint64_t key, Move& move, int& depth) const {
  for (const TranspositionEntry& e : buckets[key & mask].entries) {
    if (e.key == key) {
      move = e.GetMove();
      depth = e.Depth();
      return true;
    }
  }
  return false;
}

TranspositionEntry TRANSPOSITION_TABLE::MakeEntry(std::uint64_t key, Move move,
                                                  ZoraxEvaluation::PositionType type,
                                                  bool only_one_move, bool queen_attacked,
                                                  bool mate_threat) {
  unsigned flags = queen_attacked ? QUEEN_ATTACKED_TRUE : QUEEN_ATTACKED_FALSE;
  if (only_one_move) flags |= ONLY_ONE_POSSIBLE_MOVE;
  if (mate_threat) flags |= MATE_THREAT;
  TranspositionEntry e{};
  e.key = key;
  // The empty bounds mean Store's merge keeps any bound already stored for the key.
  e.lower = NO_LOWER_BOUND;
  e.upper = NO_UPPER_BOUND;
  e.lower_depth = NO_DEPTH;
  e.upper_depth = NO_DEPTH;
  e.packed = (std::uint64_t(move) & TTBits::MOVE_MASK) | TTBits::LOWER_BOUND |
             std::uint64_t(type) << TTBits::TYPE_SHIFT |
             std::uint64_t(flags) << TTBits::FLAGS_SHIFT;
  return e;
}

void TRANSPOSITION_TABLE::Store(TranspositionEntry e) {
  const std::uint32_t g = generation;
  e.SetGeneration(g);
  TranspositionEntry* slots = buckets[e.key & mask].entries;
  int i = -1;
  if (slots[0].key == e.key)
    i = 0;
  else if (slots[1].key == e.key)
    i = 1;
  if (i >= 0) {
    TranspositionEntry& s = slots[i];
    if (s.Depth() > e.Depth()) {
      // 1a. The deeper stored entry stays and is tightened.
      if (e.lower > s.lower && e.lower <= s.upper && e.lower_depth >= s.lower_depth) {
        s.lower = e.lower;
        s.lower_depth = e.lower_depth;
      }
      if (e.upper < s.upper && e.upper >= s.lower && e.upper_depth >= s.upper_depth) {
        s.upper = e.upper;
        s.upper_depth = e.upper_depth;
      }
      s.SetGeneration(g);
      // Keeps slot 0 for this search's deeper entry; an older entry moved down to slot 1 is marked
      // stale.
      if (i == 1 && (slots[0].Generation() != g || slots[0].Depth() < s.Depth())) {
        const bool stale = slots[0].Generation() != g;
        std::swap(slots[0], slots[1]);
        if (stale) slots[1].SetGeneration(0);
      }
      return;
    }
    // 1b. The new entry takes over the tighter stored bounds.
    if (s.lower > e.lower && s.lower_depth >= e.lower_depth && s.lower <= e.upper) {
      e.lower = s.lower;
      e.lower_depth = s.lower_depth;
    }
    if (s.upper < e.upper && s.upper >= e.lower && s.upper_depth >= e.upper_depth) {
      e.upper = s.upper;
      e.upper_depth = s.upper_depth;
    }
  }
  // 2. Placement.
  if (i == 0) {
    slots[0] = e;
    return;
  }
  if (slots[1].Generation() != g && slots[0].Generation() != g) slots[0].SetGeneration(0);
  // Slot 1 is overwritten either way, by e or by the old slot 0, which also removes the key's old
  // copy when i is 1.
  if (slots[0].Generation() == g && slots[0].Depth() > e.Depth()) {
    slots[1] = e;
  } else {
    slots[1] = slots[0];
    slots[0] = e;
  }
}

}  // namespace Zorax2
}  // namespace ZoraxSearch
