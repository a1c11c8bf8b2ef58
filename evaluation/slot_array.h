// The slot array of a direct-mapped cache: a power-of-two number of slots,
// an all-zero slot being empty. Resizing allocates; reading and writing a
// slot do not.
#pragma once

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
    void* memory = std::malloc(static_cast<std::size_t>(count * sizeof(Entry)));
    if (memory == nullptr) return false;
    std::free(slots_);
    slots_ = static_cast<Entry*>(memory);
    mask_ = count - 1;
    Clear();
    return true;
  }

  void Clear() {
    if (slots_ != nullptr) std::memset(static_cast<void*>(slots_), 0, Count() * sizeof(Entry));
  }

  bool Allocated() const { return slots_ != nullptr; }
  std::uint64_t Count() const { return mask_ + 1; }
  std::uint64_t Mask() const { return mask_; }

  // Slots whose key is 0.
  std::uint64_t FreeCount() const {
    if (slots_ == nullptr) return Count();
    std::uint64_t free_slots = 0;
    for (std::uint64_t i = 0; i <= mask_; ++i) free_slots += slots_[i].key == 0;
    return free_slots;
  }

  Entry& operator[](std::uint64_t index) { return slots_[index]; }
  const Entry& operator[](std::uint64_t index) const { return slots_[index]; }

 private:
  static constexpr std::uint64_t MAX_BYTES = std::uint64_t{1} << 47;

  Entry* slots_ = nullptr;
  std::uint64_t mask_ = 0;
};

}  // namespace ZoraxEvaluation
