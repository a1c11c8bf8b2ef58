// Worker ids of the parallel search: small integers that a thread keeps for
// its whole life and gives back when it ends. Released ids are reused first
// in, first out, so ids stay dense and the per-worker caches keyed by them
// are found again by the next search's threads.
#pragma once

#include <cstdint>

namespace ZoraxSearch {
namespace Zorax3Search {

// The calling thread's id: the one it holds, else a released id, else the
// next new one. The id goes back to the pool when the thread ends.
std::uint64_t AcquireWorkerId();
// The calling thread's id if it holds one.
bool CurrentWorkerId(std::uint64_t& id);
// The id the pool would hand out next when none is released (ids below it
// have been handed out before).
std::uint64_t PeekNextNewWorkerId();
// Gives the calling thread's id back now (the thread may acquire a new one).
void ReleaseWorkerId();

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
