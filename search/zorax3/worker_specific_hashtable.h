// One single-owner cache per search worker behind one AbstractHashtable: the
// controller sizes and lists it like any table, while inside it keeps one T
// per worker id, created on first request. Worker ids are reused from search
// to search, so a worker finds the cache contents of its earlier searches.
// Tables can be made ahead of the workers (Reserve): a worker id without a
// table then takes a spare one whose memory is already mapped.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "evaluation/evaluation_hash_table.h"
#include "evaluation/pawn_hash_table.h"
#include "foundation/abstract_hashtable.h"
#include "foundation/system_memory.h"
#include "foundation/text_constants.h"

namespace ZoraxSearch {
namespace Zorax3Search {

template <typename T>
struct WorkerTableTraits;

template <>
struct WorkerTableTraits<ZoraxEvaluation::PAWN_HASH_TABLE> {
  static constexpr std::uint64_t SLOT_SIZE = 112;
  static const std::string& Name() { return ZoraxTexts::PAWN_HASHTABLE_NAME; }
};

template <>
struct WorkerTableTraits<ZoraxEvaluation::EVALUATION_HASH_TABLE> {
  static constexpr std::uint64_t SLOT_SIZE = 16;
  static const std::string& Name() { return ZoraxTexts::EVALUATION_HASHTABLE_NAME; }
};

template <typename T>
class WorkerSpecificHashtable : public AbstractHashtable {
 public:
  WorkerSpecificHashtable() = default;
  ~WorkerSpecificHashtable() override = default;

  // A new per-worker size drops every table, spare ones too; the next
  // GetTable of each id creates one of the new size. Never fails.
  bool Resize(std::uint64_t bytes) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (bytes == per_worker_bytes) return true;
    per_worker_bytes = bytes;
    tables.clear();
    spares.clear();
    return true;
  }
  void Clear() override {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& entry : tables) entry.second->Clear();
  }
  std::uint64_t NumberOfSlots() const override {
    return Sum([](const T& table) { return table.NumberOfSlots(); });
  }
  std::uint64_t NumberOfFreeSlots() const override {
    return Sum([](const T& table) { return table.NumberOfFreeSlots(); });
  }
  std::uint64_t SlotSize() const override { return WorkerTableTraits<T>::SLOT_SIZE; }
  std::uint64_t SizeInBytes() const override {
    return Sum([](const T& table) { return table.SizeInBytes(); });
  }
  void NewSearch() override {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& entry : tables) entry.second->NewSearch();
  }
  double HitRate() const override {
    std::lock_guard<std::mutex> lock(mutex);
    if (tables.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& entry : tables) sum += entry.second->HitRate();
    return sum / static_cast<double>(tables.size());
  }
  std::string Name() const override { return WorkerTableTraits<T>::Name(); }

  // The worker's table; when absent, a spare one or else one created at the
  // per-worker size (a table that cannot grow keeps its smallest size).
  std::shared_ptr<T> GetTable(std::uint64_t worker_id) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(worker_id);
    if (found != tables.end()) return found->second;
    std::shared_ptr<T> table;
    if (!spares.empty()) {
      table = std::move(spares.back());
      spares.pop_back();
    } else {
      table = std::make_shared<T>();
      if (per_worker_bytes != 0) table->Resize(per_worker_bytes);
    }
    tables.emplace(worker_id, table);
    return table;
  }

  // Makes spare tables at the per-worker size until `workers` tables exist,
  // the workers' and the spare ones together, writing each once (Clear) so
  // that its memory is mapped before a search needs it. Stops early when the
  // system reports less memory available than one more table takes, or when
  // a table cannot get its size. Spare tables are not counted by the
  // queries above until a worker takes one. The tables are made without the
  // mutex, so workers asking meanwhile are not held up.
  void Reserve(std::uint64_t workers) {
    for (;;) {
      std::uint64_t bytes = 0;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (tables.size() + spares.size() >= workers) return;
        bytes = per_worker_bytes;
      }
      if (bytes > AvailableMemoryBytes()) return;
      std::shared_ptr<T> table;
      try {
        table = std::make_shared<T>();
        if (bytes != 0 && !table->Resize(bytes)) return;
      } catch (const std::bad_alloc&) {
        return;
      }
      table->Clear();
      std::lock_guard<std::mutex> lock(mutex);
      // A Resize meanwhile made the table the wrong size; it is dropped.
      if (bytes == per_worker_bytes) spares.push_back(std::move(table));
    }
  }

  std::uint64_t PerWorkerBytes() const {
    std::lock_guard<std::mutex> lock(mutex);
    return per_worker_bytes;
  }

 private:
  template <typename F>
  std::uint64_t Sum(F f) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::uint64_t sum = 0;
    for (const auto& entry : tables) sum += f(*entry.second);
    return sum;
  }

  // Guards tables, spares and per_worker_bytes; taken alone. The contents
  // of a per-worker table are used by its worker without it.
  mutable std::mutex mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<T>> tables;
  // Empty tables of the per-worker size, made ahead of the workers.
  std::vector<std::shared_ptr<T>> spares;
  std::uint64_t per_worker_bytes = 0;
};

using WorkerPawnTables = WorkerSpecificHashtable<ZoraxEvaluation::PAWN_HASH_TABLE>;
using WorkerEvaluationTables = WorkerSpecificHashtable<ZoraxEvaluation::EVALUATION_HASH_TABLE>;

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
