// The access layer on hand-made files and on the builder's output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "bitbases/tablebase_access.h"
#include "bitbases/tablebase_file_format.h"
#include "tablebase_test_support.h"

using namespace ZoraxTablebaseAccess;
using TablebaseTest::TemporaryDirectory;

namespace {

// Fills the Material through ParseMaterialName and ignores its result, so a bad name gives
// whatever a default Material holds.
Material Parse(const char* name) {
  Material m;
  ParseMaterialName(name, m);
  return m;
}

// A king and knight against king file whose value bytes are all `fill`,
// with the given header changes.
void WriteKnkFile(const std::string& directory, const char* file, std::uint8_t fill,
                  void (*damage)(TableFileHeader&) = nullptr, std::int64_t extra_bytes = 0) {
  // The value area is exactly indexing.Size() bytes plus extra_bytes; a damage of entries or an
  // extra_bytes of -1 or +1 makes the header disagree with the file length.
  const TableIndexing indexing(Parse("knk"));
  TableFileHeader header{};
  std::memcpy(header.magic, TABLE_FILE_MAGIC, 8);
  header.counts[0][mkKnight] = 1;
  // Files named ".nbb" are marked side 1, all others side 0, so a damage that sets side_to_move to
  // 1 in a ".nbw" file makes the header contradict its name.
  header.side_to_move = std::strstr(file, ".nbb") ? 1 : 0;
  header.layout = static_cast<std::uint8_t>(TableLayout::Pawnless);
  header.entries = indexing.Size();
  if (damage) damage(header);
  std::ofstream out(directory + "/" + file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  const std::vector<char> values(static_cast<std::size_t>(indexing.Size() + extra_bytes),
                                 static_cast<char>(fill));
  out.write(values.data(), static_cast<std::streamsize>(values.size()));
}

void PutByte(const std::string& path, std::uint64_t index, std::uint8_t value) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Value bytes follow the header directly, so entry i lies at offset sizeof(TableFileHeader) + i.
  ASSERT_EQ(pwrite(fd, &value, 1, static_cast<off_t>(sizeof(TableFileHeader) + index)), 1);
  close(fd);
}

const int KNK_COUNTS[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(TablebaseFiles, HandMadeFileIsReadWithItsValueCodes) {
  TemporaryDirectory dir;
  WriteKnkFile(dir.Path(), "knk.nbw", 0);
  TablebaseFiles files;
  ASSERT_EQ(files.OpenDirectory(dir.Path().c_str()), 3);
  const int table = files.ClassifyMaterial(KNK_COUNTS);
  ASSERT_GT(table, 0);
  EXPECT_TRUE(files.IsRegistered(table, 0));
  EXPECT_FALSE(files.IsRegistered(table, 1));  // no ".nbb" file
  const struct {
    std::uint8_t byte;
    int value;
  } cases[] = {{0, 0},
               {1, 32766},
               {126, 32641},
               {128, -32766},
               {130, -32764},
               {254, -32640},
               {127, TB_NOT_AVAILABLE},
               {255, TB_NOT_AVAILABLE}};
  // Each case writes its own index from 100 upward, so no probe can see the byte of an earlier
  // case.
  std::uint64_t index = 100;
  for (const auto& c : cases) {
    PutByte(dir.Path() + "/knk.nbw", index, c.byte);
    EXPECT_EQ(files.Value(table, 0, index), c.value) << int(c.byte);
    ++index;
  }
  // Size() is one past the last entry, so it has no value.
  EXPECT_EQ(files.Value(table, 0, TableIndexing(Parse("knk")).Size()), TB_NOT_AVAILABLE);
  EXPECT_EQ(files.Value(table, 1, 0), TB_NOT_AVAILABLE);
  // With only knk.nbw in the directory, table + 1 is expected to name no readable table.
  EXPECT_EQ(files.Value(table + 1, 0, 0), TB_NOT_AVAILABLE);
}

TEST(TablebaseFiles, ColourExchangedMaterialsGetNegativeNumbers) {
  TemporaryDirectory dir;
  WriteKnkFile(dir.Path(), "knk.nbw", 0);
  TablebaseFiles files;
  ASSERT_NE(files.OpenDirectory(dir.Path().c_str()), 0);
  // The same counts moved to the second side of five give the negated table number; a kind with no
  // file, or four of one kind, gives 0.
  const int exchanged[10] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  const int none[10] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  const int too_many[10] = {0, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(files.ClassifyMaterial(exchanged), -files.ClassifyMaterial(KNK_COUNTS));
  EXPECT_EQ(files.ClassifyMaterial(none), 0);
  EXPECT_EQ(files.ClassifyMaterial(too_many), 0);
}

TEST(TablebaseFiles, FilesWithBadHeadersAreIgnored) {
  // Each damage alone spoils the only file, so OpenDirectory must find nothing and return 0.
  void (*damages[])(TableFileHeader&) = {
      [](TableFileHeader& h) { h.magic[0] = 'X'; },
      [](TableFileHeader& h) { h.magic[7] = 2; },  // another version
      [](TableFileHeader& h) {
        h.counts[0][mkKnight] = 0;
        h.counts[0][mkBishop] = 1;
      },
      [](TableFileHeader& h) { h.side_to_move = 1; },  // in the ".nbw" file
      [](TableFileHeader& h) { h.layout = 2; },
      [](TableFileHeader& h) { h.entries += 1; },
  };
  for (auto damage : damages) {
    TemporaryDirectory dir;
    WriteKnkFile(dir.Path(), "knk.nbw", 0, damage);
    TablebaseFiles files;
    EXPECT_EQ(files.OpenDirectory(dir.Path().c_str()), 0);
  }
  // All four files below are rejected, for a short and a long value area, the weaker side named
  // first and a name with a trailing letter, so the count stays 0.
  TemporaryDirectory dir;
  WriteKnkFile(dir.Path(), "knk.nbw", 0, nullptr, -1);  // short
  WriteKnkFile(dir.Path(), "knk.nbb", 0, nullptr, 1);   // long
  WriteKnkFile(dir.Path(), "kkn.nbw", 0);               // not the stronger side first
  WriteKnkFile(dir.Path(), "knkx.nbw", 0);              // no material
  TablebaseFiles files;
  EXPECT_EQ(files.OpenDirectory(dir.Path().c_str()), 0);
  EXPECT_EQ(files.OpenDirectory((dir.Path() + "/missing").c_str()), 0);
}

TEST(TablebaseFiles, FailedReopeningKeepsTheTables) {
  TemporaryDirectory dir, empty;
  WriteKnkFile(dir.Path(), "knk.nbw", 3);
  TablebaseFiles files;
  ASSERT_NE(files.OpenDirectory(dir.Path().c_str()), 0);
  // The empty directory yields 0, and the tables opened before stay in use: fill 3 reads as 32767
  // - 3 = 32764.
  EXPECT_EQ(files.OpenDirectory(empty.Path().c_str()), 0);
  const int table = files.ClassifyMaterial(KNK_COUNTS);
  ASSERT_GT(table, 0);
  EXPECT_EQ(files.Value(table, 0, 5), 32764);
}

TEST(TablebaseFiles, UnreadableValueAfterTheFileShrank) {
  TemporaryDirectory dir;
  WriteKnkFile(dir.Path(), "knk.nbw", 2);
  TablebaseFiles files;
  ASSERT_NE(files.OpenDirectory(dir.Path().c_str()), 0);
  const int table = files.ClassifyMaterial(KNK_COUNTS);
  // Cuts the value area to 10 bytes after opening, so index 5 is still on disk and index 5000 is
  // not.
  ASSERT_EQ(truncate((dir.Path() + "/knk.nbw").c_str(), sizeof(TableFileHeader) + 10), 0);
  // Without a cache the single byte is read directly: fill 2 gives 32765.
  EXPECT_EQ(files.Value(table, 0, 5), 32765);
  EXPECT_EQ(files.Value(table, 0, 5000), TB_NOT_AVAILABLE);
  std::vector<unsigned char> cache(64 * TablebaseFiles::SLOT_BYTES);
  ASSERT_GT(files.SetCache(cache.data(), cache.size()), 0);
  EXPECT_EQ(files.Value(table, 0, 5000), TB_NOT_AVAILABLE);
  // Through the cache the whole block must be read: a short block is no
  // value either, and nothing half-read stays cached.
  EXPECT_EQ(files.Value(table, 0, 5), TB_NOT_AVAILABLE);
  EXPECT_EQ(files.Value(table, 0, 5), TB_NOT_AVAILABLE);
}

TEST(TablebaseFiles, CacheIsUsedRefusedWhenTooSmallAndNeverTouchedAfterReopening) {
  TemporaryDirectory dir;
  WriteKnkFile(dir.Path(), "knk.nbw", 1);
  TablebaseFiles files;
  ASSERT_NE(files.OpenDirectory(dir.Path().c_str()), 0);
  // One byte short of MIN_SLOTS slots is refused with 0, as is a null buffer.
  std::vector<unsigned char> small(TablebaseFiles::MIN_SLOTS * TablebaseFiles::SLOT_BYTES - 1);
  EXPECT_EQ(files.SetCache(small.data(), small.size()), 0);
  EXPECT_EQ(files.SetCache(nullptr, 0), 0);

  std::vector<unsigned char> first(TablebaseFiles::MIN_SLOTS * TablebaseFiles::SLOT_BYTES, 0xAA);
  // A buffer of exactly MIN_SLOTS slots is accepted, and the return is that slot count.
  ASSERT_EQ(files.SetCache(first.data(), first.size()), int(TablebaseFiles::MIN_SLOTS));
  const int table = files.ClassifyMaterial(KNK_COUNTS);
  EXPECT_EQ(files.Value(table, 0, 7), 32766);
  // The block now lies in the cache: a change on disk is not seen.
  PutByte(dir.Path() + "/knk.nbw", 7, 9);
  EXPECT_EQ(files.Value(table, 0, 7), 32766);

  // Reopening drops the cache. The old buffer is then overwritten with 0x55, and the next read
  // must come from disk, where byte 9 gives 32767 - 9 = 32758.
  ASSERT_NE(files.OpenDirectory(dir.Path().c_str()), 0);
  std::fill(first.begin(), first.end(), 0x55);
  EXPECT_EQ(files.Value(files.ClassifyMaterial(KNK_COUNTS), 0, 7), 32758);  // read from disk
  std::vector<unsigned char> second(32 * TablebaseFiles::SLOT_BYTES);
  ASSERT_GT(files.SetCache(second.data(), second.size()), 0);
  EXPECT_EQ(files.Value(files.ClassifyMaterial(KNK_COUNTS), 0, 7), 32758);
  // No write to the dropped buffer may happen after reopening, so it must still hold only 0x55.
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](unsigned char b) { return b == 0x55; }));
}

// Many threads probing built tables through a cache with collisions get
// the values of the files.
TEST(TablebaseFiles, ConcurrentProbesAgreeWithTheFiles) {
  // The first call builds the tables once for the whole test program. Later calls return the same
  // builder.
  const auto& builder = TablebaseTest::KingPawnTablesBuilder();
  TablebaseFiles files;
  ASSERT_EQ(files.OpenDirectory(TablebaseTest::KingPawnTablesDirectory().c_str()), 3);
  // Only MIN_SLOTS slots serve three tables on two sides, so blocks evict one another while the
  // threads run.
  std::vector<unsigned char> cache(TablebaseFiles::MIN_SLOTS * TablebaseFiles::SLOT_BYTES);
  ASSERT_GT(files.SetCache(cache.data(), cache.size()), 0);
  const char* names[] = {"kpk", "kqk", "krk"};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Each thread is seeded with its own number, so every run repeats the same probes.
      std::mt19937 random(t);
      for (int n = 0; n < 20000; ++n) {
        const Material m = Parse(names[random() % 3]);
        const int side = random() % 2;
        const auto& values = builder.Values(m, side);
        const std::uint64_t index = random() % values.size();
        int counts[10];
        // Turns Material::counts into the flat layout that ClassifyMaterial takes, matching
        // KNK_COUNTS.
        for (int i = 0; i < 10; ++i) counts[i] = m.counts[i / 5][i % 5];
        // The expected value is the builder's in-memory byte, decoded with the same rules as the
        // file reader.
        if (files.Value(files.ClassifyMaterial(counts), side, index) !=
            DecodeValueByte(values[index])) {
          ++mismatches;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
