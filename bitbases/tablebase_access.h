// Our tablebase access layer: opens a directory of the tablebase files that
// the table builder writes (see tablebase_file_format.h), keeps a block cache
// in a buffer that the caller owns, and answers the value of a position.
//
// The Nalimov wrapper calls it only through TablebaseAccess, so that tests can
// put a double in its place.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bitbases/tablebase_material.h"

namespace ZoraxTablebaseAccess {

// The index function of one table and side to move.
class PositionIndexer {
 public:
  virtual ~PositionIndexer() = default;
  // white_list: the 16-slot square list of the table's White, black_list the
  // other side's; en-passant square 64 for none; exchange set when the
  // position's colours are exchanged against the table's.
  virtual std::uint64_t operator()(const int* white_list, const int* black_list,
                                   int en_passant_square, int exchange) const = 0;
};

// The five operations of a tablebase access layer.
class TablebaseAccess {
 public:
  virtual ~TablebaseAccess() = default;
  // Registers every usable file of the directory; 0 when there is none (the
  // earlier registration and cache then stay). On success the earlier
  // tables are closed and the cache buffer is given up: it is never touched
  // again. Returns the number of men of the largest table.
  virtual int OpenDirectory(const char* path) = 0;
  // Caches blocks of the files in the buffer (size bytes); returns the number
  // of cache slots, 0 when the buffer is too small or size is 0 (no cache).
  virtual int SetCache(void* buffer, std::uint64_t size) = 0;
  // counts: White's pawns, knights, bishops, rooks, queens, then Black's.
  // 0 no table; a negative number when the table holds the material with
  // the colours exchanged (its absolute value is the table number).
  virtual int ClassifyMaterial(const int* counts) const = 0;
  virtual bool IsRegistered(int table, int side) const = 0;
  // The index function, or null when the table number is unknown.
  virtual const PositionIndexer* IndexFunction(int table, int side) const = 0;
  // Access-code value of the position (see DecodeValueByte); TB_NOT_AVAILABLE
  // when it cannot be read. Safe to call from many threads at once.
  virtual int Value(int table, int side, std::uint64_t index) = 0;
};

// The layer the wrapper uses: the file layer below unless a test has put
// another one in its place with SetActiveAccess (null restores it).
TablebaseAccess& ActiveAccess();
void SetActiveAccess(TablebaseAccess* access);

// The layer over our files.
class TablebaseFiles : public TablebaseAccess {
 public:
  // A cache slot: an 8-byte tag ((table << 40 | side << 39 | block) + 1, 0
  // when empty) followed by one block of a file's value bytes.
  static constexpr std::size_t BLOCK_BYTES = 1024;
  static constexpr std::size_t SLOT_BYTES = 8 + BLOCK_BYTES;
  static constexpr std::size_t MIN_SLOTS = 16;

  TablebaseFiles();
  ~TablebaseFiles() override;
  TablebaseFiles(const TablebaseFiles&) = delete;
  TablebaseFiles& operator=(const TablebaseFiles&) = delete;

  int OpenDirectory(const char* path) override;
  int SetCache(void* buffer, std::uint64_t size) override;
  int ClassifyMaterial(const int* counts) const override;
  bool IsRegistered(int table, int side) const override;
  const PositionIndexer* IndexFunction(int table, int side) const override;
  int Value(int table, int side, std::uint64_t index) override;

 private:
  struct Table;
  using Registry = std::vector<std::unique_ptr<Table>>;

  static bool RegisterFile(const std::string& directory, const std::string& name, Registry& tables,
                           std::map<Material, int>& numbers);
  bool ReadValueByte(int table_number, int side, std::uint64_t index, std::uint8_t& value);
  void CloseTables();

  Registry tables;                        // table number n at [n - 1]
  std::map<Material, int> table_numbers;  // canonical material -> number
  unsigned char* cache = nullptr;         // not owned
  std::size_t cache_slots = 0;
  // Stripe locks of the cache: slot s is guarded by locks[s % LOCKS].
  static constexpr std::size_t LOCKS = 64;
  std::mutex locks[LOCKS];
};

}  // namespace ZoraxTablebaseAccess
