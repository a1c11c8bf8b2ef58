// One single-owner cache per search worker behind one AbstractHashtable: the
// controller sizes and lists it like any table, while inside it keeps one T
// per worker id, created on first request. Worker ids are reused from search
// to search, so a worker finds the cache contents of its earlier searches.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "evaluation/evaluation_hash_table.h"
#include "evaluation/pawn_hash_table.h"
#include "foundation/abstract_hashtable.h"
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

  // A new per-worker size drops every table; the next GetTable of each id
  // creates one of the new size. Never fails.
  bool Resize(std::uint64_t bytes) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (bytes == per_worker_bytes) return true;
    per_worker_bytes = bytes;
    tables.clear();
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

  // The worker's table, created at the per-worker size when absent (a table
  // that cannot grow keeps its smallest size).
  std::shared_ptr<T> GetTable(std::uint64_t worker_id) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(worker_id);
    if (found != tables.end()) return found->second;
    auto table = std::make_shared<T>();
    if (per_worker_bytes != 0) table->Resize(per_worker_bytes);
    tables.emplace(worker_id, table);
    return table;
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

  // Guards tables and per_worker_bytes; taken alone. The contents of a
  // per-worker table are used by its worker without it.
  mutable std::mutex mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<T>> tables;
  std::uint64_t per_worker_bytes = 0;
};

using WorkerPawnTables = WorkerSpecificHashtable<ZoraxEvaluation::PAWN_HASH_TABLE>;
using WorkerEvaluationTables = WorkerSpecificHashtable<ZoraxEvaluation::EVALUATION_HASH_TABLE>;

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
