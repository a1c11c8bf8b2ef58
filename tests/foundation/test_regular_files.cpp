// Reading named files only when they are regular files of a sane size, and
// replacing files whole or not at all.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/regular_file_reader.h"
#include "foundation/replacing_file_writer.h"
#include "foundation_test_support.h"
#include "tests/file_access_limits.h"

using FoundationTest::ReadFile;
using FoundationTest::TempDirectory;
using ZoraxUtils::ReadFileResult;
using ZoraxUtils::ReadRegularFile;
using ZoraxUtils::ReplaceFileContents;
using ZoraxUtils::ReplaceFileResult;

namespace {

using ZoraxTestSupport::FileSizeLimit;
using ZoraxTestSupport::WithoutPrivileges;

// Creates or truncates the file and writes the bytes unchanged in binary mode; write errors are
// not checked here.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The names in the directory.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // directory_iterator yields entries in no set order and skips . and .., so sorting lets tests
  // compare with a sorted literal list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(RegularFileReader, ReadsARegularFileWhole) {
  TempDirectory directory;
  const std::string path = directory.File("game.pgn");
  // 200000 bytes plus a tail make a file far larger than one small read, so the reader must
  // assemble the whole content.
  std::string content(200000, 'x');
  content += "\nend";
  WriteText(path, content);
  // The text starts non-empty so that a reader appending instead of replacing would fail the
  // check.
  std::string text = "old";
  ASSERT_EQ(ReadRegularFile(path, text), ReadFileResult::OK);
  EXPECT_EQ(text, content);
  // An empty file still reads successfully and leaves the text empty.
  WriteText(path, "");
  ASSERT_EQ(ReadRegularFile(path, text), ReadFileResult::OK);
  EXPECT_EQ(text, "");
}

TEST(RegularFileReader, RefusesWhatIsNoRegularFileOfASaneSizeWithoutReadingIt) {
  TempDirectory directory;
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = directory.File("large");
  WriteText(large, std::string(101, 'a'));
  const std::string exact = directory.File("exact");
  // With the limit 100 passed below, 100 bytes is accepted and 101 is TOO_LARGE, so the limit is
  // inclusive.
  WriteText(exact, std::string(100, 'a'));

  struct Case {
    std::string path;
    ReadFileResult expected;
  };
  // A FIFO without a writer would block a plain open; /dev/zero never ends.
  const Case cases[] = {{fifo, ReadFileResult::NOT_REGULAR},
                        {"/dev/zero", ReadFileResult::NOT_REGULAR},
                        {directory.Path(), ReadFileResult::NOT_REGULAR},
                        {large, ReadFileResult::TOO_LARGE},
                        {directory.File("missing"), ReadFileResult::OPEN_FAILED},
                        {large + "/below_a_file", ReadFileResult::OPEN_FAILED},
                        {"", ReadFileResult::OPEN_FAILED},
                        {exact, ReadFileResult::OK}};
  // A path below a regular file and an empty path both fail at opening, like a missing file.
  for (const Case& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(ReadRegularFile(c.path, text, 100), c.expected) << c.path;
    // Only a successful read may change the caller's string; every refusal leaves it untouched.
    if (c.expected != ReadFileResult::OK) {
      EXPECT_EQ(text, "unchanged") << c.path;
    }
  }
}

TEST(RegularFileReader, RefusesAFileWithoutReadPermission) {
  TempDirectory directory;
  // The directory must be searchable by the unprivileged process, so that only the file's mode 0
  // can cause the failure.
  ASSERT_EQ(chmod(directory.Path().c_str(), 0755), 0);
  const std::string path = directory.File("secret");
  WriteText(path, "text");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Mode 0 does not stop a process that can override permissions, so the read runs through
  // WithoutPrivileges, whose result is expected to be 0.
  EXPECT_EQ(WithoutPrivileges([&] {
              std::string text;
              return ReadRegularFile(path, text) == ReadFileResult::OPEN_FAILED;
            }),
            0);
}

TEST(ReplacingFileWriter, ReplacesTheContentAndLeavesNoOtherFile) {
  TempDirectory directory;
  const std::string path = directory.File("position.fen");
  ASSERT_EQ(ReplaceFileContents(path, "first\n"), ReplaceFileResult::OK);
  EXPECT_EQ(ReadFile(path), "first\n");
  ASSERT_EQ(ReplaceFileContents(path, "second\n"), ReplaceFileResult::OK);
  EXPECT_EQ(ReadFile(path), "second\n");
  // Only the target is listed, so two replacements leave no temporary or backup file behind.
  EXPECT_EQ(Entries(directory.Path()), std::vector<std::string>{"position.fen"});
}

TEST(ReplacingFileWriter, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
  TempDirectory directory;
  const std::string path = directory.File("game.pgn");
  WriteText(path, "old game\n");
  const std::string text(5000, 'm');
  ReplaceFileResult result;
  {
    // The first bytes are written, the rest fails as on a full disk.
    FileSizeLimit limit(1000);
    // The limit ends with the block, before the old content is read back, so only the replacing
    // write is cut off.
    result = ReplaceFileContents(path, text);
  }
  EXPECT_EQ(result, ReplaceFileResult::WRITE_FAILED);
  // The old content is intact and no partly written file remains beside it.
  EXPECT_EQ(ReadFile(path), "old game\n");
  EXPECT_EQ(Entries(directory.Path()), std::vector<std::string>{"game.pgn"});
}

TEST(ReplacingFileWriter, RefusesTargetsThatAreNoRegularFilesAndLeavesThemAsTheyAre) {
  TempDirectory directory;
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReplaceFileContents(fifo, "text"), ReplaceFileResult::OPEN_FAILED);
  struct stat status;
  ASSERT_EQ(stat(fifo.c_str(), &status), 0);
  // The FIFO is still a FIFO: the writer neither wrote into it nor replaced it with a regular
  // file.
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  // A directory, a path whose parent is missing and an empty path are all refused at opening.
  EXPECT_EQ(ReplaceFileContents(directory.Path(), "text"), ReplaceFileResult::OPEN_FAILED);
  EXPECT_EQ(ReplaceFileContents(directory.File("no_such_directory/file"), "text"),
            ReplaceFileResult::OPEN_FAILED);
  EXPECT_EQ(ReplaceFileContents("", "text"), ReplaceFileResult::OPEN_FAILED);
  // None of the refusals left a new entry in the directory.
  EXPECT_EQ(Entries(directory.Path()), std::vector<std::string>{"fifo"});
}

TEST(ReplacingFileWriter, RefusesAFileOrDirectoryWithoutWritePermission) {
  TempDirectory directory;
  // A directory writable by all means the refusal of kept.fen can come only from the file's own
  // mode 0444.
  ASSERT_EQ(chmod(directory.Path().c_str(), 0777), 0);
  const std::string path = directory.File("kept.fen");
  WriteText(path, "kept\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string closed = directory.File("closed");
  // Mode 0555 allows listing the directory but not creating a file in it.
  ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
  EXPECT_EQ(WithoutPrivileges([&] {
              return ReplaceFileContents(path, "new\n") == ReplaceFileResult::OPEN_FAILED &&
                     ReplaceFileContents(closed + "/new.fen", "new\n") ==
                         ReplaceFileResult::OPEN_FAILED;
            }),
            0);
  // Neither target changed: the file keeps its text and the closed directory stays empty.
  EXPECT_EQ(ReadFile(path), "kept\n");
  EXPECT_EQ(Entries(directory.Path()), (std::vector<std::string>{"closed", "kept.fen"}));
  EXPECT_TRUE(Entries(closed).empty());
}
