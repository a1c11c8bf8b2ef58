// Helpers of the hash-table tests: a small table whose allocations a test can
// make fail, and a capture of what reaches the log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "foundation/logfile.h"
#include "foundation/monitored_sequential_hashtable.h"
#include "foundation_test_support.h"

namespace hashtable_test {

// A single-owner table of 8-byte slots (0 = free) with at least 4 slots.
// Resize takes the largest power of two of slots that fits the budget; while
// `fail_allocations` is set, every allocation throws std::bad_alloc.
class TestTable : public MonitoredSequentialHashtable {
 public:
  static constexpr std::uint64_t kMinimumSlots = 4;
  static inline bool fail_allocations = false;
  static inline int tables_created = 0;

  TestTable() : slots(Allocate(kMinimumSlots)), slot_count(kMinimumSlots) { ++tables_created; }

  bool Resize(std::uint64_t bytes) override {
    std::uint64_t count = kMinimumSlots;
    while (count * 2 * sizeof(std::uint64_t) <= bytes) count *= 2;
    try {
      slots = Allocate(count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    slot_count = count;
    return true;
  }
  void Clear() override {
    for (std::uint64_t i = 0; i < slot_count; ++i) slots[i] = 0;
  }
  std::uint64_t NumberOfSlots() const override { return slot_count; }
  std::uint64_t NumberOfFreeSlots() const override {
    std::uint64_t free_slots = 0;
    for (std::uint64_t i = 0; i < slot_count; ++i) free_slots += slots[i] == 0;
    return free_slots;
  }
  std::uint64_t SlotSize() const override { return sizeof(std::uint64_t); }
  std::string Name() const override { return "test hashtable"; }

  void Store(std::uint64_t key) { slots[key & (slot_count - 1)] = key; }
  bool Contains(std::uint64_t key) const { return slots[key & (slot_count - 1)] == key; }

 private:
  static std::unique_ptr<std::uint64_t[]> Allocate(std::uint64_t count) {
    if (fail_allocations) throw std::bad_alloc();
    return std::unique_ptr<std::uint64_t[]>(new std::uint64_t[count]());
  }

  std::unique_ptr<std::uint64_t[]> slots;
  std::uint64_t slot_count;
};

// Opens a fresh log file for the test and reads back what was logged after
// the header; closes it again at the end of the test.
class LogCapture {
 public:
  LogCapture() {
    path = ::testing::TempDir() + "hashtable_log_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(path.c_str());
    OutputLock lock;
    logfile.Open(path);
    logfile.FlushFile();
    start = ReadFile().size();
  }
  ~LogCapture() {
    {
      OutputLock lock;
      logfile.Close();
    }
    std::remove(path.c_str());
  }

  // The text logged since the capture began.
  std::string Text() const {
    {
      OutputLock lock;
      logfile.FlushFile();
    }
    return ReadFile().substr(start);
  }

 private:
  std::string ReadFile() const { return FoundationTest::ReadFile(path); }

  std::string path;
  std::string::size_type start = 0;
};

}  // namespace hashtable_test
