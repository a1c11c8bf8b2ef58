/*
 * Tests reading and writing the whole Settings set as a text file of name=value lines, each test
 * in a fresh temporary directory with standard output captured so printed warnings can be
 * compared. The Read helper writes a text to a file, constructs Settings from that path and
 * returns either the display text or "throws: " plus the exception message, leaving what was
 * printed in the fixture's output field. The cases show that reading walks the variables in
 * registry order, matches each line's name against the variable expected next and fills skipped
 * variables with their defaults. They also show that a write follows symlinks, keeps the target's
 * permissions, leaves the earlier file whole when it fails and leaves no extra directory entries.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "optimize/settings.h"
#include "tests/foundation/foundation_test_support.h"

using FoundationTest::ReadFile;
using FoundationTest::StdoutCapture;
using FoundationTest::TempDirectory;
using FoundationTest::WriteFile;
using OptimizeInterface::Settings;

namespace {

// Splits at line feeds and drops them; a last line without a line feed is still returned, and a
// trailing line feed adds no empty element.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Appends end after every line, the last included, so Join(Lines(text)) gives text back when text
// ends in a line feed.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string DisplayText(const Settings& settings) {
  std::string text;
  return settings.ToString(text);
}

// The defaults with a few values changed, so that a value read from a file
// can be told from a default.
std::string CustomText() {
  Settings settings;
  settings.SetValueFromString("root_distance_multiplier", "10");
  settings.SetValueFromString("full_extension_minimum_depth", "7");
  settings.SetValueFromString("enable_ettc", "false");
  // The list variable takes six whitespace-separated values.
  settings.SetValueFromString("capture_move_sorting_bonus", "1 1 1 1 1 1");
  settings.SetValueFromString("score_checking_move_should_neglect_trade_knight_vs_bishop", "false");
  return DisplayText(settings);
}

// Names other than . and .., used to check that reads and writes leave no stray files; a path that
// cannot be opened gives an empty set.
std::set<std::string> DirectoryEntries(const std::string& path) {
  std::set<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

// The search resumes one character after each match, so overlapping occurrences are counted too.
std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// Settings files in a fresh directory; standard output captured, the log
// switched off.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log switch is changed under the logfile's output mutex, and the earlier setting is saved
    // so that TearDown can restore it.
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    saved_print_to_logfile = logfile.SetPrintToLogfile(false);
  }
  void TearDown() override {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.SetPrintToLogfile(saved_print_to_logfile);
  }

  std::string File(const std::string& name) const { return directory.File(name); }

  // Reads text as a settings file; returns the display text of the result
  // (or "throws: " and the message) and stores what was printed in output.
  std::string Read(const std::string& text) {
    // Every call reuses read.txt, so each read overwrites the text of the one before.
    const std::string path = File("read.txt");
    WriteFile(path, text);
    // Capture starts before Settings is constructed, so warnings printed while reading are caught;
    // its text is taken after the try block, so a throw still records what was printed.
    StdoutCapture capture;
    std::string result;
    try {
      result = DisplayText(Settings(path));
    } catch (const Settings::SettingsException& e) {
      result = "throws: " + e.message();
    }
    output = capture.Text();
    return result;
  }

  // Each test gets its own fresh directory.
  TempDirectory directory;
  std::string output;
  bool saved_print_to_logfile = true;
};

}  // namespace

TEST_F(SettingsFileTest, WrittenDefaultsReadBackWithoutWarnings) {
  const std::string path = File("settings.txt");
  // The file is prefilled with 10000 characters, more than the written text, so a write that left
  // old bytes behind would fail the comparison.
  WriteFile(path, std::string(10000, 'x'));
  Settings().WriteToFile(path);
  const std::string written = ReadFile(path);
  EXPECT_EQ(written, DisplayText(Settings()));
  // 7725 is the byte size of the default display text, the same figure the registry tests check.
  EXPECT_EQ(written.size(), 7725u);

  // Reading the written defaults back gives the same text and prints nothing.
  EXPECT_EQ(Read(written), written);
  EXPECT_EQ(output, "");
  EXPECT_EQ(Read(CustomText()), CustomText());
  EXPECT_EQ(output, "");
  // Only the two files the test wrote remain, so writing left no temporary file behind.
  EXPECT_EQ(DirectoryEntries(directory.Path()),
            (std::set<std::string>{"settings.txt", "read.txt"}));
}

TEST_F(SettingsFileTest, EmptyFileGivesEveryDefaultWithAWarningEach) {
  EXPECT_EQ(Read(""), DisplayText(Settings()));
  // An empty file yields no valid line, so the mismatch is reported once against the received name
  // "invalid", then a warning is printed for each variable as it gets its default.
  EXPECT_TRUE(StartsWith(output,
                         "Expected variable: root_distance_multiplier;\n"
                         "Received variable: invalid\n"
                         "Warning: Initialized missing variable <root_distance_multiplier> with "
                         "default value ('64')\n"
                         "Warning: Initialized missing variable <enable_search_extensions> with "
                         "default value ('true')\n"))
      << output;
  // 173 warnings, one per variable, matching the 173 lines of the display text.
  EXPECT_EQ(Occurrences(output, "Warning: Initialized missing variable <"), 173u);
  EXPECT_EQ(Occurrences(output, "Expected variable: "), 1u);
  EXPECT_NE(output.find("<capture_move_sorting_bonus> with default value ('0 4 5 5 6 10')\n"),
            std::string::npos);
}

TEST_F(SettingsFileTest, LineNamingALaterVariableSkipsTheOnesBefore) {
  std::vector<std::string> lines = Lines(CustomText());
  // Line 1 names variable 1: variable 0 is missing, then reading goes on.
  std::vector<std::string> skip_first(lines.begin() + 1, lines.end());
  // The first remaining line gets a changed value for variable 1, so the result shows that the
  // file's value, not the default, is used.
  skip_first[0] = "enable_search_extensions=false";
  std::vector<std::string> expected = Lines(CustomText());
  expected[0] = "root_distance_multiplier=64";
  expected[1] = "enable_search_extensions=false";
  EXPECT_EQ(Read(Join(skip_first)), Join(expected));
  // Only the mismatch on variable 0 is reported; the reader then accepts the line for variable 1
  // and reads the rest without further output.
  EXPECT_EQ(output,
            "Expected variable: root_distance_multiplier;\n"
            "Received variable: enable_search_extensions\n"
            "Warning: Initialized missing variable <root_distance_multiplier> with default value "
            "('64')\n");

  // Variables 3 to 5 left out in the middle.
  std::vector<std::string> gap = lines;
  // Erasing indexes 3 to 5 drops three variables, hence three warnings; expected[4] goes back to
  // its default of 2 because the custom value 7 for full_extension_minimum_depth was among the
  // erased lines.
  gap.erase(gap.begin() + 3, gap.begin() + 6);
  expected = lines;
  expected[4] = "full_extension_minimum_depth=2";
  EXPECT_EQ(Read(Join(gap)), Join(expected));
  // The first mismatch names the first erased variable as expected and the first line after the
  // gap as received.
  EXPECT_TRUE(StartsWith(output,
                         "Expected variable: min_depth_for_search_extensions_if_not_searching_pv_"
                         "move;\nReceived variable: full_extension_root_depth_related_factor_"
                         "divisor\n"))
      << output;
  EXPECT_EQ(Occurrences(output, "Warning: "), 3u);
}

TEST_F(SettingsFileTest, LineThatNeverMatchesEndsTheReading) {
  const std::vector<std::string> lines = Lines(CustomText());
  const std::vector<std::string> defaults = Lines(DisplayText(Settings()));
  // The first kept values come from the custom text and the rest are defaults, since reading stops
  // at the stray line.
  const auto first_from_file = [&](std::size_t kept) {
    std::vector<std::string> expected = defaults;
    std::copy(lines.begin(), lines.begin() + kept, expected.begin());
    return Join(expected);
  };
  // Each stray line is inserted before the variable at index kept, and none of them matches any
  // later variable, so every variable from there on is left at its default.
  const struct {
    const char* what;
    std::string stray;
    std::size_t kept;  // variables read before it
  } cases[] = {
      {"blanks and a tab", " \t ", 50},
      {"an unknown name", "no_such_variable=1", 50},
      {"a variable already passed", lines[10], 50},
      {"a name with a blank after it", "root_distance_multiplier = 10", 0},
      {"the name of the variable with a blank before it", " enable_ettc=false", 78},
  };
  for (const auto& c : cases) {
    std::vector<std::string> file = lines;
    file.insert(file.begin() + c.kept, c.stray);
    EXPECT_EQ(Read(Join(file)), first_from_file(c.kept)) << c.what;
    // One warning per variable from the stray line on, 173 minus kept, and a single mismatch
    // report before reading ends.
    EXPECT_EQ(Occurrences(output, "Warning: "), 173 - c.kept) << c.what;
    EXPECT_EQ(Occurrences(output, "Expected variable: "), 1u) << c.what;
  }
}

TEST_F(SettingsFileTest, BadLinesAreReportedWithTheirNumber) {
  std::vector<std::string> lines = Lines(DisplayText(Settings()));
  // Each line replaces the one at index, so the reported line number is index plus one; these
  // errors throw without printing anything, and the separator error carries no line number.
  const struct {
    std::size_t index;
    std::string line;
    std::string result;
  } cases[] = {
      {4, "full_extension_minimum_depth=abc",
       "throws: Parse error in line #5 (could not parse integer: abc)"},
      {4, "full_extension_minimum_depth=", "throws: Parse error in line #5 (invalid size)"},
      {4, "full_extension_minimum_depth=5121",
       "throws: Parse error in line #5 (value out of bounds)"},
      {143, "capture_move_sorting_bonus=1 2 3", "throws: Parse error in line #144 (invalid size)"},
      {1, "enable_search_extensions=True",
       "throws: Parse error in line #2 (could not parse boolean: True)"},
      {9, "no separator here", "throws: separator missing ('=')"},
      {0, "root_distance_multiplier", "throws: separator missing ('=')"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> file = lines;
    file[c.index] = c.line;
    EXPECT_EQ(Read(Join(file)), c.result) << c.line;
    EXPECT_EQ(output, "") << c.line;
  }

  // The line number counts the lines used, so skipped variables do not shift it.
  std::vector<std::string> file(lines.begin() + 2, lines.end());
  file[2] = "full_extension_minimum_depth=abc";
  EXPECT_EQ(Read(Join(file)), "throws: Parse error in line #3 (could not parse integer: abc)");
}

TEST_F(SettingsFileTest, ToleratesLineEndsAndIgnoresTheRest) {
  const std::string custom = CustomText();
  const std::vector<std::string> lines = Lines(custom);
  // Carriage returns before the line feeds are accepted; ReadLine keeps the \r in the value text,
  // and value parsing drops it as whitespace.
  EXPECT_EQ(Read(Join(lines, "\r\n")), custom);
  EXPECT_EQ(output, "");

  // A last line without its line feed; an "=" inside a value text.
  std::string unterminated = custom;
  unterminated.pop_back();
  EXPECT_EQ(Read(unterminated), custom);
  std::vector<std::string> with_equals = lines;
  // Only the first "=" separates name and value, so "1=0" is the whole value text and fails to
  // parse as an integer.
  with_equals[0] = "root_distance_multiplier=1=0";
  EXPECT_EQ(Read(Join(with_equals)),
            "throws: Parse error in line #1 (could not parse integer: 1=0)");

  // Lines after the last variable are ignored, even one without a separator, one with an empty
  // name and one giving a new value for the first variable.
  EXPECT_EQ(Read(custom + "not a setting\n=\nroot_distance_multiplier=99999\n"), custom);
  EXPECT_EQ(output, "");
}

TEST_F(SettingsFileTest, ReadLineSplitsAtTheFirstSeparator) {
  std::istringstream in("a=b=c\n=\n \t\r\nname=value\r\nno separator\n");
  std::string name;
  std::string value;
  // The first "=" splits the line, so the value keeps the second "=".
  EXPECT_TRUE(Settings::ReadLine(in, name, value));
  EXPECT_EQ(name + "|" + value, "a|b=c");
  EXPECT_TRUE(Settings::ReadLine(in, name, value));
  EXPECT_EQ(name + "|" + value, "|");
  // A whitespace-only line returns false and sets both name and value to "invalid".
  EXPECT_FALSE(Settings::ReadLine(in, name, value));
  EXPECT_EQ(name + "|" + value, "invalid|invalid");
  EXPECT_TRUE(Settings::ReadLine(in, name, value));
  EXPECT_EQ(name + "|" + value, "name|value\r");
  // A non-empty line without "=" throws IO_Exception instead of returning false.
  EXPECT_THROW(Settings::ReadLine(in, name, value), Settings::IO_Exception);
  // At the end of the stream ReadLine keeps returning false, again setting both outputs to
  // "invalid".
  EXPECT_FALSE(Settings::ReadLine(in, name, value));
  EXPECT_FALSE(Settings::ReadLine(in, name, value));
  EXPECT_EQ(name + "|" + value, "invalid|invalid");
}

TEST_F(SettingsFileTest, UnopenableFilesAreIOErrors) {
  const std::string missing = File("missing/settings.txt");
  // A path under a missing directory, the directory itself and the empty path must each fail both
  // to write and to read, with the same message naming the path.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, "could not open file: " + missing},
      {directory.Path(), "could not open file: " + directory.Path()},
      {"", "could not open file: "},
  };
  for (const auto& c : cases) {
    try {
      Settings().WriteToFile(c.path);
      ADD_FAILURE() << "wrote " << c.path;
    } catch (const Settings::IO_Exception& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    try {
      Settings settings(c.path);
      ADD_FAILURE() << "read " << c.path;
    } catch (const Settings::IO_Exception& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // The failed writes left nothing in the directory.
  EXPECT_EQ(DirectoryEntries(directory.Path()), std::set<std::string>{});
}

TEST_F(SettingsFileTest, WriteReplacesTheFileItWasGiven) {
  const std::string real = File("real.txt");
  const std::string link = File("link.txt");
  WriteFile(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  // The link is relative, so it resolves to real.txt inside the temporary directory.
  ASSERT_EQ(symlink("real.txt", link.c_str()), 0);

  Settings().WriteToFile(link);
  // The text lands in the link's target.
  EXPECT_EQ(ReadFile(real), DisplayText(Settings()));
  struct stat status;
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  // The link is still a link and was not replaced by a regular file.
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(real.c_str(), &status), 0);
  // The target keeps its 0640 permission bits after the write.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(DirectoryEntries(directory.Path()), (std::set<std::string>{"real.txt", "link.txt"}));
}

// A write that runs out of room (here the file-size limit) is reported and
// leaves the earlier file whole.
TEST_F(SettingsFileTest, FailedWriteKeepsTheEarlierFile) {
  const std::string path = File("settings.txt");
  const std::string earlier = "root_distance_multiplier=10\n";
  WriteFile(path, earlier);

  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // 4096 bytes is below the 7725-byte default text, so the write has to run past the limit.
  limited.rlim_cur = 4096;
  // SIGXFSZ is ignored so that going past the limit makes the write return an error instead of
  // ending the process.
  const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string message = "no exception";
  try {
    Settings().WriteToFile(path);
  } catch (const Settings::IO_Exception& e) {
    message = e.message();
  }
  // The limit and the handler are put back right after the write attempt, before any expectation
  // is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(message, "could not write file: " + path);
  // The earlier content is intact, and no partial or temporary file is left beside it.
  EXPECT_EQ(ReadFile(path), earlier);
  EXPECT_EQ(DirectoryEntries(directory.Path()), std::set<std::string>{"settings.txt"});
}
