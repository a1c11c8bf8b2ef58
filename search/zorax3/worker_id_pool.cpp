#include "search/zorax3/worker_id_pool.h"

#include <tbb/cache_aligned_allocator.h>
#include <tbb/concurrent_queue.h>

#include <atomic>

namespace ZoraxSearch {
namespace Zorax3Search {

namespace {

// Process-wide and never destroyed: threads may end (and give their ids
// back) during static destruction. Lock-free: a concurrent queue and an
// atomic counter.
struct WorkerIdPool {
  tbb::concurrent_queue<std::uint64_t, tbb::cache_aligned_allocator<std::uint64_t>> released;
  std::atomic<std::uint64_t> next_new_id{0};
};

WorkerIdPool& Pool() {
  static WorkerIdPool* const pool = new WorkerIdPool;
  return *pool;
}

// The thread's slot; its destructor gives the id back when the thread ends.
struct WorkerIdSlot {
  bool held = false;
  std::uint64_t id = 0;
  ~WorkerIdSlot() {
    if (held) Pool().released.push(id);
  }
};

thread_local WorkerIdSlot slot;

}  // namespace

std::uint64_t AcquireWorkerId() {
  if (slot.held) return slot.id;
  std::uint64_t id = 0;
  if (!Pool().released.try_pop(id)) id = Pool().next_new_id.fetch_add(1);
  slot.id = id;
  slot.held = true;
  return id;
}

bool CurrentWorkerId(std::uint64_t& id) {
  if (!slot.held) return false;
  id = slot.id;
  return true;
}

std::uint64_t PeekNextNewWorkerId() {
  return Pool().next_new_id.load();
}

void ReleaseWorkerId() {
  if (!slot.held) return;
  slot.held = false;
  Pool().released.push(slot.id);
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
