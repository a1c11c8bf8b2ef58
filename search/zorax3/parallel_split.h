// The parallel split: the remaining moves of a node go to the arena's threads
// as a parallel_for over their indices in a task group of their own; each
// iteration takes the next index from a shared counter, and the first one
// that refutes the node's bound cancels the whole group. Cancelling a group
// also cancels every group bound below it (the nested splits of its moves).
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include <atomic>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace ZoraxSearch {
namespace Zorax3Search {

// oneTBB hands tasks between threads inside its (uninstrumented) library;
// these tell ThreadSanitizer about the order it guarantees: what the
// splitting thread wrote before the split is seen by every iteration, and
// what an iteration wrote is seen after the split.
inline void AnnounceHandOver([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(address);
#endif
}
inline void TakeOver([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(address);
#endif
}

struct SplitOutcome {
  // The index that cancelled the group, or -1.
  int cutoff = -1;
  // The group was cancelled: by the cutoff, or from outside (an enclosing
  // group) when cutoff is -1.
  bool cancelled = false;
};

// search(i) searches index i and answers true when it refutes the bound.
// Every index is searched at most once, in the order of taking; exceptions
// of an iteration cancel the group and come out here (those thrown after the
// group was cancelled are dropped by oneTBB).
template <typename Search>
SplitOutcome ParallelSplit(int n, Search&& search) {
  SplitOutcome outcome;
  if (n <= 0) return outcome;
  std::atomic<int> next_index{0};
  std::atomic<int> cutoff{-1};
  tbb::task_group_context group;
  int joined = 0;
  AnnounceHandOver(&group);
  tbb::parallel_for(
      tbb::blocked_range<int>(0, n, 1),
      [&](const tbb::blocked_range<int>& range) {
        TakeOver(&group);
        for (int k = range.end() - range.begin(); k > 0; --k) {
          const int i = next_index.fetch_add(1);
          bool refuted = false;
          try {
            refuted = search(i);
          } catch (...) {
            AnnounceHandOver(&joined);
            throw;
          }
          if (refuted) {
            // Only the call that actually cancels records its index.
            if (group.cancel_group_execution()) cutoff.store(i);
            AnnounceHandOver(&joined);
            return;
          }
        }
        AnnounceHandOver(&joined);
      },
      tbb::auto_partitioner(), group);
  TakeOver(&joined);
  outcome.cutoff = cutoff.load();
  outcome.cancelled = group.is_group_execution_cancelled();
  return outcome;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
