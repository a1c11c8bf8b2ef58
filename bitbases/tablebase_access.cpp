/*
 * Answers tablebase values from the builder's .nbw/.nbb files. OpenDirectory checks each file
 * against its material's indexing and numbers the tables from 1 in file-name order.
 * ClassifyMaterial turns a material into a signed table number, IndexFunction supplies that
 * table's index function, and Value reads the byte. Reads go through an optional block cache held
 * in a caller-owned buffer, whose slots are guarded by 64 stripe mutexes. ActiveAccess picks this
 * layer or a double set with SetActiveAccess.
 */
#include "bitbases/tablebase_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "bitbases/tablebase_file_format.h"

namespace ZoraxTablebaseAccess {

namespace {

// Adapts a TableIndexing to the virtual PositionIndexer that the wrapper calls.
class TableIndexer : public PositionIndexer {
 public:
  explicit TableIndexer(const Material& canonical) : indexing(canonical) {}
  std::uint64_t operator()(const int* white_list, const int* black_list, int en_passant_square,
                           int exchange) const override {
    return indexing.IndexFromLists(white_list, black_list, en_passant_square, exchange);
  }
  const TableIndexing indexing;
};

TablebaseAccess* active_access = nullptr;

// Loops because pread may return fewer bytes than asked. A return of 0 (end of file) or an error
// gives false, so a short file cannot make it loop forever.
bool ReadFully(int fd, void* buffer, std::size_t bytes, off_t offset) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (bytes > 0) {
    const ssize_t n = pread(fd, p, bytes, offset);
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  // The name must be strictly longer than the suffix, so a name made only of the suffix never
  // yields an empty material name.
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

struct TablebaseFiles::Table {
  explicit Table(const Material& m) : indexer(m) {}
  ~Table() {
    // Destroying a Table closes its descriptors, so clearing or replacing the registry closes the
    // files.
    for (int fd : files) {
      if (fd >= 0) close(fd);
    }
  }
  TableIndexer indexer;
  int files[2] = {-1, -1};  // per side to move
};

TablebaseAccess& ActiveAccess() {
  static TablebaseFiles files;
  // The file layer is constructed on the first call, even while a double is active.
  return active_access ? *active_access : files;
}

void SetActiveAccess(TablebaseAccess* access) {
  active_access = access;
}

TablebaseFiles::TablebaseFiles() = default;

TablebaseFiles::~TablebaseFiles() {
  CloseTables();
}

void TablebaseFiles::CloseTables() {
  tables.clear();
  table_numbers.clear();
}

bool TablebaseFiles::RegisterFile(const std::string& directory, const std::string& name,
                                  Registry& registry, std::map<Material, int>& numbers) {
  const bool white = EndsWith(name, ".nbw");
  if (!white && !EndsWith(name, ".nbb")) return false;
  const std::string path = directory + "/" + name;
  Material material;
  // The material is the name minus its four-character suffix. Only canonical, supported materials
  // are kept, because ClassifyMaterial looks up the other colour orientation by exchanging.
  if (!ParseMaterialName(name.substr(0, name.size() - 4), material) || !IsCanonical(material) ||
      !TableIndexing::IsSupported(material)) {
    std::cerr << "Zorax tablebases: ignoring '" << path << "' (no table of ours)" << std::endl;
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::cerr << "Zorax tablebases: cannot open '" << path << "'" << std::endl;
    return false;
  }
  const TableIndexing indexing(material);
  TableFileHeader header;
  struct stat st;
  const int side = white ? 0 : 1;
  // The file must match its name: magic, side to move, the indexing's layout and size, and a
  // length of exactly the header plus one byte per entry. That length is what lets Value read any
  // index below Size.
  bool ok = ReadFully(fd, &header, sizeof header, 0) && fstat(fd, &st) == 0 &&
            std::memcmp(header.magic, TABLE_FILE_MAGIC, sizeof header.magic) == 0 &&
            header.side_to_move == side && header.layout == static_cast<int>(indexing.Layout()) &&
            header.entries == indexing.Size() &&
            static_cast<std::uint64_t>(st.st_size) == sizeof header + header.entries;
  for (int c = 0; ok && c < 2; ++c) {
    for (int k = 0; k < MATERIAL_KINDS; ++k)
      ok = ok && header.counts[c][k] == material.counts[c][k];
  }
  if (!ok) {
    std::cerr << "Zorax tablebases: ignoring '" << path << "' (bad header)" << std::endl;
    close(fd);
    return false;
  }
  // Numbers start at 1 and are given on the first file of a material, whichever side it is for;
  // the registry slot is number - 1. A second file for the same side replaces the earlier
  // descriptor and closes it.
  auto found = numbers.find(material);
  if (found == numbers.end()) {
    registry.push_back(std::make_unique<Table>(material));
    found = numbers.emplace(material, static_cast<int>(registry.size())).first;
  }
  Table& table = *registry[found->second - 1];
  if (table.files[side] >= 0) close(table.files[side]);
  table.files[side] = fd;
  return true;
}

int TablebaseFiles::OpenDirectory(const char* path) {
  DIR* dir = opendir(path);
  if (!dir) {
    std::cerr << "Zorax tablebases: cannot read the directory '" << path << "'" << std::endl;
    return 0;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  // Sorting makes the numbering repeatable: a table's number follows the order in which its first
  // file name sorts.
  std::sort(names.begin(), names.end());

  // Registration fills local containers, so a directory with no usable file leaves the current
  // tables and cache in place.
  Registry registry;
  std::map<Material, int> numbers;
  int largest = 0;
  for (const std::string& name : names) {
    if (RegisterFile(path, name, registry, numbers)) {
      Material m;
      ParseMaterialName(name.substr(0, name.size() - 4), m);
      largest = std::max(largest, m.Men());
    }
  }
  if (largest == 0) {
    std::cerr << "Zorax tablebases: no tablebase files in '" << path << "'" << std::endl;
    return 0;
  }
  // The caller frees the old cache buffer once this returns.
  cache = nullptr;
  cache_slots = 0;
  // Move-assigning the registry destroys the old Tables, which closes their files.
  tables = std::move(registry);
  table_numbers = std::move(numbers);
  return largest;
}

int TablebaseFiles::SetCache(void* buffer, std::uint64_t size) {
  // The old cache is dropped first, so a rejected buffer leaves the layer uncached rather than
  // still using the previous buffer.
  cache = nullptr;
  cache_slots = 0;
  if (buffer == nullptr || size == 0) return 0;
  // Each slot takes SLOT_BYTES = 1032 bytes. A 1,048,576-byte buffer gives 1016 slots, and the 64
  // bytes left over are unused. Fewer than 16 slots (16,512 bytes) are refused.
  const std::uint64_t slots = size / SLOT_BYTES;
  if (slots < MIN_SLOTS) {
    std::cerr << "Zorax tablebases: a cache of " << size << " bytes is too small (at least "
              << MIN_SLOTS * SLOT_BYTES << " bytes)" << std::endl;
    return 0;
  }
  cache = static_cast<unsigned char*>(buffer);
  cache_slots = static_cast<std::size_t>(slots);
  // Only the tags are cleared. Tag 0 marks an empty slot, and no real tag is 0 because every tag
  // has 1 added.
  for (std::size_t s = 0; s < cache_slots; ++s) {
    const std::uint64_t empty = 0;
    std::memcpy(cache + s * SLOT_BYTES, &empty, sizeof empty);
  }
  return static_cast<int>(std::min<std::uint64_t>(slots, 0x7fffffff));
}

int TablebaseFiles::ClassifyMaterial(const int* counts) const {
  Material m;
  // counts[0..4] are White's kinds 0..4 and counts[5..9] are Black's. Any count outside 0..3 means
  // no table.
  for (int i = 0; i < 10; ++i) {
    if (counts[i] < 0 || counts[i] > 3) return 0;
    m.counts[i / 5][i % 5] = static_cast<std::uint8_t>(counts[i]);
  }
  const bool canonical = IsCanonical(m);
  // Non-canonical material is looked up with its colours exchanged and reported by a negative
  // number.
  const auto found = table_numbers.find(canonical ? m : m.Exchanged());
  if (found == table_numbers.end()) return 0;
  return canonical ? found->second : -found->second;
}

bool TablebaseFiles::IsRegistered(int table, int side) const {
  if (table < 1 || table > static_cast<int>(tables.size()) || side < 0 || side > 1) return false;
  // A table can have a file for only one side to move; the other side then reports unregistered.
  return tables[table - 1]->files[side] >= 0;
}

const PositionIndexer* TablebaseFiles::IndexFunction(int table, int side) const {
  if (table < 1 || table > static_cast<int>(tables.size()) || side < 0 || side > 1) return nullptr;
  // Both sides share one indexer, so it is returned even for a side that has no file.
  return &tables[table - 1]->indexer;
}

bool TablebaseFiles::ReadValueByte(int table_number, int side, std::uint64_t index,
                                   std::uint8_t& value) {
  const Table& table = *tables[table_number - 1];
  const int fd = table.files[side];
  const off_t header = sizeof(TableFileHeader);
  // Without a cache, the one byte is read straight from its offset behind the header.
  if (cache_slots == 0) return ReadFully(fd, &value, 1, header + static_cast<off_t>(index));

  // Example: index 5000 lies in block 4 (bytes 4096..5119) at offset 904. The tag places the table
  // number from bit 40 and the side at bit 39.
  const std::uint64_t block = index / BLOCK_BYTES;
  const std::uint64_t tag =
      ((std::uint64_t(table_number) << 40) | (std::uint64_t(side) << 39) | block) + 1;
  // Multiplicative hashing of the tag picks the slot. Different blocks that hash to the same slot
  // evict each other.
  const std::size_t slot =
      static_cast<std::size_t>((tag * 0x9e3779b97f4a7c15ull) >> 17) % cache_slots;
  unsigned char* entry = cache + slot * SLOT_BYTES;
  // The stripe lock is held across the file read, so a slot is never filled by two threads at
  // once. Any reader of the slot sees either its old block or the complete new one.
  std::lock_guard<std::mutex> lock(locks[slot % LOCKS]);
  std::uint64_t held;
  std::memcpy(&held, entry, sizeof held);
  if (held != tag) {
    const std::uint64_t first = block * BLOCK_BYTES;
    // The last block of a file may be shorter than BLOCK_BYTES.
    const std::uint64_t bytes =
        std::min<std::uint64_t>(BLOCK_BYTES, table.indexer.indexing.Size() - first);
    if (!ReadFully(fd, entry + 8, static_cast<std::size_t>(bytes),
                   header + static_cast<off_t>(first))) {
      // A failed read clears the tag so that partly read bytes are never served. On success the
      // tag is written only after the data.
      held = 0;
      std::memcpy(entry, &held, sizeof held);
      return false;
    }
    std::memcpy(entry, &tag, sizeof tag);
  }
  value = entry[8 + index % BLOCK_BYTES];
  return true;
}

int TablebaseFiles::Value(int table, int side, std::uint64_t index) {
  if (!IsRegistered(table, side)) return TB_NOT_AVAILABLE;
  // The bound check keeps every read, cached or direct, inside the file's value bytes.
  if (index >= tables[table - 1]->indexer.indexing.Size()) return TB_NOT_AVAILABLE;
  std::uint8_t value;
  if (!ReadValueByte(table, side, index, value)) return TB_NOT_AVAILABLE;
  return DecodeValueByte(value);
}

}  // namespace ZoraxTablebaseAccess
