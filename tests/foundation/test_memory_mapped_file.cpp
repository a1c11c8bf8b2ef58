/*
 * Tests the two memory-mapping classes. A read-only mapping needs an existing file that matches
 * the expected size or, when no size is given, is not empty. A writable mapping creates a missing
 * file or extends a shorter one with zeros, never shrinks a longer one, and its writes reach the
 * file after Flush and after destruction. Each test gets its own path built from the process id
 * and test name, removed before and after the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/memory_mapped_file.h"
#include "foundation_test_support.h"

namespace {

using ZoraxUtils::MemoryMappedFile;
using ZoraxUtils::ReadOnlyMemoryMappedFile;

class MemoryMappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and different tests from sharing a file.
    path = ::testing::TempDir() + "mapped_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Removing first makes sure the create and missing-file cases start without a file.
    std::remove(path.c_str());
  }
  void TearDown() override { std::remove(path.c_str()); }

  void WriteFile(const std::string& content) const { FoundationTest::WriteFile(path, content); }
  std::string ReadFile() const { return FoundationTest::ReadFile(path); }

  std::string path;
};

// Content with every byte value, so that offsets are visible.
std::string Pattern(std::size_t length) {
  std::string text(length, '\0');
  // Because 7 and 256 share no factor, any 256 consecutive bytes hold every value once: i = 0
  // gives 1, i = 36 gives 253, i = 37 gives 260, which wraps to 4.
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7 + 1);
  return text;
}

TEST_F(MemoryMappedFileTest, ReadOnlyMapsAFileOfTheExpectedSize) {
  const std::string content = Pattern(5000);
  WriteFile(content);
  ReadOnlyMemoryMappedFile file(path, content.size());
  ASSERT_EQ(file.size, content.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data), file.size), content);
}

TEST_F(MemoryMappedFileTest, ReadOnlyRefusesWrongSizeAndMissingFile) {
  WriteFile(Pattern(100));
  const struct {
    std::string path;
    std::uint64_t expected;
  } cases[] = {
      {path, 99}, {path, 101}, {path, 0}, {path + ".missing", 100}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.expected));
    EXPECT_THROW(ReadOnlyMemoryMappedFile(c.path, c.expected),
                 ReadOnlyMemoryMappedFile::IOException);
  }
}

TEST_F(MemoryMappedFileTest, ReadOnlyWithoutSizeTakesTheFileSize) {
  const std::string content = Pattern(123);
  WriteFile(content);
  ReadOnlyMemoryMappedFile file(path);
  ASSERT_EQ(file.size, 123u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data), file.size), content);

  EXPECT_THROW(ReadOnlyMemoryMappedFile(path + ".missing"), ReadOnlyMemoryMappedFile::IOException);
  WriteFile("");  // nothing to map
  // The braces keep the statement from being parsed as a declaration of a variable named path.
  EXPECT_THROW(ReadOnlyMemoryMappedFile{path}, ReadOnlyMemoryMappedFile::IOException);
}

TEST_F(MemoryMappedFileTest, CreatesAMissingFileZeroFilledWithMode0644) {
  // A fixed umask makes the 0644 check depend on the mode the class creates the file with, not on
  // the environment.
  const mode_t old_mask = ::umask(022);
  {
    MemoryMappedFile file(path, 10000);
    ASSERT_EQ(file.size, 10000u);
    std::uint64_t nonzero = 0;
    for (std::uint64_t i = 0; i < file.size; ++i) nonzero += file.data[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    file.data[0] = 'a';
    file.data[9999] = 'z';
  }
  ::umask(old_mask);
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  const std::string content = ReadFile();
  ASSERT_EQ(content.size(), 10000u);
  EXPECT_EQ(content.front(), 'a');
  EXPECT_EQ(content.back(), 'z');
  EXPECT_EQ(content.substr(1, 9998), std::string(9998, '\0'));
}

// At 500 the file grows by 200 zero bytes, at 300 it stays as it is, and at 100 only the first 100
// bytes are mapped while the file keeps all 300.
TEST_F(MemoryMappedFileTest, ExtendsAShorterFileAndKeepsALongerOne) {
  const std::string old_content = Pattern(300);
  const struct {
    std::uint64_t size;
    std::string expected_file;
  } cases[] = {
      {500, old_content + std::string(200, '\0')},
      {300, old_content},
      {100, old_content},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    WriteFile(old_content);
    {
      MemoryMappedFile file(path, c.size);
      ASSERT_EQ(file.size, c.size);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(file.data), file.size),
                c.expected_file.substr(0, c.size));
    }
    EXPECT_EQ(ReadFile(), c.expected_file);
  }
}

TEST_F(MemoryMappedFileTest, WrittenBytesReachTheFileAndReadBack) {
  // Spans several 4096-byte blocks with a partial last one.
  const std::string content = Pattern(4096 * 3 + 17);
  {
    MemoryMappedFile file(path, content.size());
    std::copy(content.begin(), content.end(), file.data);
    file.Flush();
    // After Flush, an ordinary read sees the bytes while the mapping is still alive.
    EXPECT_EQ(ReadFile(), content);
  }
  EXPECT_EQ(ReadFile(), content);
  ReadOnlyMemoryMappedFile mapped(path, content.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data), mapped.size), content);
}

TEST_F(MemoryMappedFileTest, WritableMappingFailuresThrow) {
  EXPECT_THROW(MemoryMappedFile(path + ".no_such_dir/file", 10), MemoryMappedFile::IOException);
  // The temporary directory itself is a directory, not a file, and cannot be mapped.
  EXPECT_THROW(MemoryMappedFile(::testing::TempDir(), 10), MemoryMappedFile::IOException);
  // A size beyond what a file can hold.
  EXPECT_THROW(MemoryMappedFile(path, ~std::uint64_t{0}), MemoryMappedFile::IOException);
}

TEST_F(MemoryMappedFileTest, SizeZeroIsABrokenInvariant) {
  // The death-test matcher reads standard error, so standard output is redirected there to catch
  // the assertion report.
  EXPECT_DEATH(
      {
        ::dup2(2, 1);  // the report goes to standard output
        MemoryMappedFile file(path, 0);
      },
      "CHECKED_ASSERT failed:\nsize > 0\nfile: .*memory_mapped_file.*, line: [0-9]+\nno error "
      "description available\n\n");
}

}  // namespace
