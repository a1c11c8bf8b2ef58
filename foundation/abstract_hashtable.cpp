/*
 * Supplies the interface's defaults, size as slots times slot size and no work at a new search,
 * plus a process-wide count of tables that fell back to their minimum size.
 */
#include "foundation/abstract_hashtable.h"

#include <atomic>
#include <iostream>

#include "foundation/logfile.h"

AbstractHashtable::~AbstractHashtable() {}

std::uint64_t AbstractHashtable::SizeInBytes() const {
  return NumberOfSlots() * SlotSize();
}

void AbstractHashtable::NewSearch() {}

namespace {

// Tables may be created on any thread (the per-worker caches by their workers).
std::atomic<std::uint64_t> minimum_size_tables{0};

}  // namespace

void WarnMinimumSizeTable(const std::string& name) {
  // Relaxed order: the counter publishes no other data, it only has to count calls from any
  // thread.
  minimum_size_tables.fetch_add(1, std::memory_order_relaxed);
  const std::string text = "WARNING: Failed to allocate enough memory for " + name +
                           ". Allocating a minium size table instead.";
  std::cerr << text << "\n";
  std::cerr.flush();
  LogOnly(text.c_str());
}

std::uint64_t MinimumSizeTableCount() {
  return minimum_size_tables.load(std::memory_order_relaxed);
}
