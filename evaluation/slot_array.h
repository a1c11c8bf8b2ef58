// The slot array of a direct-mapped cache: a power-of-two number of slots,
// a slot whose key is 0 being empty. Resizing allocates; reading and writing
// a slot do not.
//
// One thread (the cache's worker) reads and writes the slots; the count of
// used slots is an atomic so that the hash-table display may read it from
// another thread while the worker searches.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ZoraxEvaluation {

template <typename Entry>
class SlotArray {
 public:
  SlotArray() = default;
  SlotArray(const SlotArray&) = delete;
  SlotArray& operator=(const SlotArray&) = delete;
  ~SlotArray() { std::free(slots_); }

  // Replaces the array by `count` empty slots (a power of two). A size beyond
  // the 128 TiB of user address space of x86-64 fails without asking the
  // allocator. False, with the array unchanged, when the memory is not there.
  bool Allocate(std::uint64_t count) {
    if (count > MAX_BYTES / sizeof(Entry)) return false;
    // calloc: a large block comes as fresh zero pages, so a new table is not
    // written twice (once by the kernel, once by a memset) and costs only the
    // pages its worker touches.
    void* memory = std::calloc(static_cast<std::size_t>(count), sizeof(Entry));
    if (memory == nullptr) return false;
    std::free(slots_);
    slots_ = static_cast<Entry*>(memory);
    mask_ = count - 1;
    used_.store(0, std::memory_order_relaxed);
    return true;
  }

  void Clear() {
    if (slots_ != nullptr) std::memset(static_cast<void*>(slots_), 0, Count() * sizeof(Entry));
    used_.store(0, std::memory_order_relaxed);
  }

  bool Allocated() const { return slots_ != nullptr; }
  std::uint64_t Count() const { return mask_ + 1; }
  std::uint64_t Mask() const { return mask_; }

  // Slots whose key is 0. Safe from any thread.
  std::uint64_t FreeCount() const { return Count() - used_.load(std::memory_order_relaxed); }

  // Overwrites a slot and keeps the count of used slots. Only the owning
  // thread writes, so the count needs no read-modify-write.
  void Store(std::uint64_t index, const Entry& entry) {
    Entry& slot = slots_[index];
    const bool was_used = slot.key != 0;
    const bool is_used = entry.key != 0;
    slot = entry;
    if (was_used != is_used) {
      const std::uint64_t used = used_.load(std::memory_order_relaxed);
      used_.store(is_used ? used + 1 : used - 1, std::memory_order_relaxed);
    }
  }

  const Entry& operator[](std::uint64_t index) const { return slots_[index]; }

 private:
  static constexpr std::uint64_t MAX_BYTES = std::uint64_t{1} << 47;

  Entry* slots_ = nullptr;
  std::uint64_t mask_ = 0;
  // Slots whose key is not 0.
  std::atomic<std::uint64_t> used_{0};
};

}  // namespace ZoraxEvaluation
